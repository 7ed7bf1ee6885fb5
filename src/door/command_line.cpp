#include "door/command_line.h"

#include <array>
#include <charconv>

namespace inkpost::door {

namespace {

constexpr std::string_view kOptionPrefix = "--";
constexpr int kHighestNode = 9999;

bool SetText(CommandLineSettings& settings, std::string CommandLineSettings::*member,
             std::string_view value) {
  settings.*member = value;
  return !value.empty();
}

struct Option {
  std::string_view name;
  bool (*take)(CommandLineSettings&, std::string_view value);
};

constexpr std::array<Option, 6> kOptions{{
    {"line", [](CommandLineSettings& c,
                std::string_view v) { return SetText(c, &CommandLineSettings::line, v); }},
    {"console", [](CommandLineSettings& c,
                   std::string_view v) { return SetText(c, &CommandLineSettings::console, v); }},
    {"log", [](CommandLineSettings& c,
               std::string_view v) { return SetText(c, &CommandLineSettings::log, v); }},
    {"web-dir", [](CommandLineSettings& c,
                   std::string_view v) { return SetText(c, &CommandLineSettings::webDir, v); }},
    {"drop-dir",
     [](CommandLineSettings& c, std::string_view v) {
       if (v.empty()) return false;
       c.dropDir = std::string(v);
       return true;
     }},
    {"node",
     [](CommandLineSettings& c, std::string_view v) {
       int node = -1;
       const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), node);
       if (error != std::errc() || end != v.data() + v.size() || node < 0 || node > kHighestNode)
         return false;
       c.node = static_cast<std::int16_t>(node);
       return true;
     }},
}};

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
      settings.error = "--" + std::string(name) + " needs a value" +
                       (name == "node" ? " from 0 to 9999" : "") + " (see inkpost --help)";
    }
  }
  return settings;
}

const char kCommandLineHelp[] =
    "Usage: inkpost [options] [/NC]\n"
    "Started by the BBS in the directory of DOOR.CNF and QUARV.CNF.\n"
    "  --line SETTING   what stands behind the port the drop file names (as INKPOST_COMn:\n"
    "                   a device, stdio, fd:N or tcp:HOST:PORT, with ,telnet ,utf8)\n"
    "  --drop-dir DIR   the drop files' directory, in place of DOOR.CNF line 1\n"
    "  --node N         the node number (0 to 9999), with or without node lock files\n"
    "  --console WHERE  the sysop's console: tty, a terminal device, or none\n"
    "  --log FILE       the call log, or none (default inkpost.log here)\n"
    "  --web-dir DIR    refresh the board's web files there after each R\n"
    "  /NC              the time in the door is not charged to the caller\n"
    "  --help, --version  answer and start nothing\n"
    "A given option wins over its environment variable.\n";

}  // namespace inkpost::door
