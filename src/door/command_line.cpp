#include "door/command_line.h"

#include <charconv>

namespace inkpost::door {

namespace {

constexpr std::string_view kOptionPrefix = "--";
constexpr int kHighestNode = 9999;

// An option whose value is a text: an empty one counts as no value.
template <auto member>
bool Text(CommandLineSettings& settings, std::string_view value) {
  if (value.empty()) return false;
  settings.*member = std::string(value);
  return true;
}

bool Node(CommandLineSettings& settings, std::string_view value) {
  int node = -1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), node);
  if (error != std::errc() || end != value.data() + value.size() || node < 0 || node > kHighestNode)
    return false;
  settings.node = static_cast<std::int16_t>(node);
  return true;
}

struct Option {
  std::string_view name;
  bool (*take)(CommandLineSettings&, std::string_view value);
  // What the value must be, for the message when it is not.
  std::string_view needs = "a value";
};

constexpr Option kOptions[] = {
    {"line", Text<&CommandLineSettings::line>},
    {"console", Text<&CommandLineSettings::console>},
    {"log", Text<&CommandLineSettings::log>},
    {"drop-dir", Text<&CommandLineSettings::dropDir>},
    {"drop-file", Text<&CommandLineSettings::dropFile>},
    {"node", Node, "a value from 0 to 9999"},
    {"sysop", Text<&CommandLineSettings::sysop>},
    {"bbs-name", Text<&CommandLineSettings::bbsName>},
    {"board", Text<&CommandLineSettings::board>},
};

}  // namespace

bool HasNoChargeSwitch(std::string_view commandLine) {
  constexpr std::string_view kSwitch = "/NC";
  std::string upper(commandLine);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper.find(kSwitch) != std::string::npos;
}

CommandLineSettings ReadCommandLine(const std::vector<std::string>& args) {
  CommandLineSettings settings;
  for (std::size_t i = 0; i < args.size() && settings.error.empty(); ++i) {
    std::string_view word = args[i];
    if (!word.starts_with(kOptionPrefix)) continue;
    word.remove_prefix(kOptionPrefix.size());
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const Option* option = nullptr;
    for (const Option& o : kOptions)
      if (o.name == name) option = &o;
    if (option == nullptr) {
      settings.error = "unknown option --" + std::string(name) + " (see inkpost --help)";
      break;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    }
    if (!option->take(settings, value)) {
      settings.error = "--" + std::string(name) + " needs " + std::string(option->needs) +
                       " (see inkpost --help)";
    }
  }
  return settings;
}

const char kCommandLineHelp[] =
    "Usage: inkpost [options] [/NC]\n"
    "Started by the BBS after it wrote the drop file; the board is the directory of\n"
    "DOOR.CNF and QUARV.CNF (--board, else the directory it starts in).\n"
    "  --line SETTING    what stands behind the port the drop file names (as INKPOST_COMn:\n"
    "                    a device, stdio, fd:N or tcp:HOST:PORT, with ,telnet ,utf8)\n"
    "  --drop-dir DIR    the drop files' directory, in place of DOOR.CNF line 1;\n"
    "                    DOOR.CNF may then be left out\n"
    "  --drop-file NAME  the drop file (DOOR.SYS, DOOR32.SYS or DORINFOn.DEF), a name in\n"
    "                    the drop directory or a path; else the newest of them there\n"
    "  --node N          the node number (0 to 9999), with or without node lock files\n"
    "  --board DIR       the door's directory: DOOR.CNF, QUARV.CNF, the call log\n"
    "  --sysop NAME      the sysop's name, in place of KOVBBS.CNF's and the drop file's\n"
    "  --bbs-name NAME   the BBS name shown when the door returns, in place of DOOR.CNF's\n"
    "  --console WHERE   the sysop's console: tty, a terminal device, or none\n"
    "  --log FILE        the call log, or none (default inkpost.log in the board)\n"
    "  /NC               the time in the door is not charged to the caller\n"
    "  --help, --version  answer and start nothing\n"
    "A given option wins over its environment variable.\n";

}  // namespace inkpost::door
