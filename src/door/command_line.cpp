#include "door/command_line.h"

#include <charconv>

namespace inkpost::door {

namespace {

constexpr std::string_view kOptionPrefix = "--";
constexpr int kHighestNode = 9999;
constexpr int kHighestLevel = 32767;
constexpr int kHighestPageLength = 999;
constexpr int kHighestMinutes = 32767;

// An option whose value is a text: an empty one counts as no value.
template <auto member>
bool Text(CommandLineSettings& settings, std::string_view value) {
  if (value.empty()) return false;
  settings.*member = std::string(value);
  return true;
}

std::optional<int> WholeNumber(std::string_view v, int highest) {
  int n = -1;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (error != std::errc() || end != v.data() + v.size() || n < 0 || n > highest)
    return std::nullopt;
  return n;
}

// An option whose value is a whole number from lowest to highest.
template <auto member, int lowest, int highest>
bool Number(CommandLineSettings& settings, std::string_view value) {
  const std::optional<int> n = WholeNumber(value, highest);
  if (!n || *n < lowest) return false;
  settings.*member = static_cast<std::int16_t>(*n);
  return true;
}

struct Option {
  std::string_view name;
  // Shown after "needs a value" when the value is missing or refused.
  std::string_view valueHint;
  bool (*take)(CommandLineSettings&, std::string_view value);
  // A switch takes no value: the next word stays the BBS's.
  bool isSwitch = false;
};

constexpr Option kOptions[] = {
    {"line", "", Text<&CommandLineSettings::line>},
    {"console", "", Text<&CommandLineSettings::console>},
    {"log", "", Text<&CommandLineSettings::log>},
    {"web-dir", "", Text<&CommandLineSettings::webDir>},
    {"url", "", Text<&CommandLineSettings::webUrl>},
    {"drop-dir", "", Text<&CommandLineSettings::dropDir>},
    {"drop-file", "", Text<&CommandLineSettings::dropFile>},
    {"board", "", Text<&CommandLineSettings::board>},
    {"sysop", "", Text<&CommandLineSettings::sysop>},
    {"bbs-name", "", Text<&CommandLineSettings::bbsName>},
    {"node", " from 0 to 9999",
     [](CommandLineSettings& c, std::string_view v) {
       const std::optional<int> node = WholeNumber(v, kHighestNode);
       if (node) c.node = static_cast<std::int16_t>(*node);
       return node.has_value();
     }},
    {"page-length", " from 0 to 999 (0: never pause)",
     Number<&CommandLineSettings::pageLength, 0, kHighestPageLength>},
    {"time-left", " from 0 to 32767 (minutes)",
     Number<&CommandLineSettings::timeLeft, 0, kHighestMinutes>},
    {"menu-idle", " from 1 to 32767 (minutes)",
     Number<&CommandLineSettings::menuIdle, 1, kHighestMinutes>},
    {"edit-level", " from 0 to 32767",
     [](CommandLineSettings& c, std::string_view v) {
       c.editLevel = ReadEditLevel(v);
       return c.editLevel.has_value();
     }},
    {"help", "",
     [](CommandLineSettings& c, std::string_view) {
       c.help = true;
       return true;
     },
     true},
    {"version", "",
     [](CommandLineSettings& c, std::string_view) {
       c.version = true;
       return true;
     },
     true},
};

}  // namespace

bool HasNoChargeSwitch(std::string_view commandLine) {
  constexpr std::string_view kSwitch = "/NC";
  std::string upper(commandLine);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper.find(kSwitch) != std::string::npos;
}

std::optional<std::int16_t> ReadEditLevel(std::string_view text) {
  const std::optional<int> level = WholeNumber(text, kHighestLevel);
  if (!level) return std::nullopt;
  return static_cast<std::int16_t>(*level);
}

CommandLineSettings ReadCommandLine(const std::vector<std::string>& args) {
  CommandLineSettings settings;
  // Read on past a bad option, so that --help and --version anywhere are answered.
  std::string firstError;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view word = args[i];
    if (!word.starts_with(kOptionPrefix)) continue;
    word.remove_prefix(kOptionPrefix.size());
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const Option* option = nullptr;
    for (const Option& o : kOptions)
      if (o.name == name) option = &o;
    if (option == nullptr) {
      if (firstError.empty())
        firstError = "unknown option --" + std::string(name) + " (see inkpost --help)";
      continue;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = word.substr(equals + 1);
    } else if (!option->isSwitch && i + 1 < args.size()) {
      value = args[++i];
    }
    if (!option->take(settings, value) && firstError.empty()) {
      firstError = "--" + std::string(name) + " needs a value" + std::string(option->valueHint) +
                   " (see inkpost --help)";
    }
  }
  settings.error = firstError;
  return settings;
}

const char kCommandLineHelp[] =
    "Usage: inkpost [options] [/NC]\n"
    "Started by the BBS after it wrote the drop file; the board is the directory of\n"
    "DOOR.CNF and QUARV.CNF (--board, else the directory it starts in).\n"
    "  --line SETTING    what stands behind the port the drop file names, as\n"
    "                    INKPOST_COMn: a device, stdio, fd:N or tcp:HOST:PORT,\n"
    "                    then line options: ,telnet ,utf8 ,auto ,cp437\n"
    "  --drop-dir DIR    the drop files' directory, in place of DOOR.CNF line 1;\n"
    "                    DOOR.CNF may then be left out\n"
    "  --drop-file NAME  the drop file (DOOR.SYS, DOOR32.SYS, DORINFOn.DEF or\n"
    "                    CHAIN.TXT): a name\n"
    "                    in the drop directory or a path; else the newest of them\n"
    "  --node N          the node number (0 to 9999), with or without lock files\n"
    "  --board DIR       the door's directory: DOOR.CNF, QUARV.CNF, the call log\n"
    "  --sysop NAME      the sysop's name, in place of the one the files give\n"
    "  --bbs-name NAME   the BBS name the door returns to, in place of DOOR.CNF's\n"
    "  --console WHERE   the sysop's console: tty, a terminal device, or none\n"
    "  --log FILE        the call log, or none (default inkpost.log in the board)\n"
    "  --web-dir DIR     refresh the board's web files there after each R\n"
    "  --url BASE        where that directory is served, for the feeds' links\n"
    "  --page-length N   lines a page shows (0: never pause), in place of the drop\n"
    "                    file's or the caller's screen height\n"
    "  --time-left MIN   the caller's minutes left, in place of the drop file's\n"
    "  --menu-idle MIN   end a call idle that long at the main menu (a BBS that never\n"
    "                    tells the door its caller left)\n"
    "  --edit-level N    callers below security level N may read the news but not\n"
    "                    add, edit, delete, rebuild or restyle it (as\n"
    "                    INKPOST_EDIT_LEVEL; unset: every caller may)\n"
    "  /NC               the time in the door is not charged to the caller\n"
    "  --help, --version answer and start nothing\n"
    "A given option wins over its environment variable.\n";

}  // namespace inkpost::door
