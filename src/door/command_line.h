// What the door takes from its command line: the "/NC" switch anywhere, and
// the settings a BBS fills in with its placeholders (a given option wins over
// the environment). Words that are neither are the BBS's and are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkpost::door {

// "/NC" anywhere, in any letter case: the time in the door is not charged.
bool HasNoChargeSwitch(std::string_view commandLine);

struct CommandLineSettings {
  // For the platform: empty when not given.
  std::string line;
  std::string console;
  std::string log;
  std::string webDir;
  std::string webUrl;
  // In place of DOOR.CNF line 1: a host directory.
  std::optional<std::string> dropDir;
  // The drop file: a name in the drop directory, or a host path.
  std::optional<std::string> dropFile;
  // The sysop's name and the BBS name, in place of those the files give.
  std::optional<std::string> sysop;
  std::optional<std::string> bbsName;
  // The door's directory (DOOR.CNF, QUARV.CNF, the call log), a host path.
  std::optional<std::string> board;
  // Decides the node number, with or without node lock files.
  std::optional<std::int16_t> node;
  // The lines of a page and the caller's minutes left, in place of the drop
  // file's; the minutes a caller may stay idle at the main menu.
  std::optional<std::int16_t> pageLength;
  std::optional<std::int16_t> timeLeft;
  std::optional<std::int16_t> menuIdle;
  // Callers below this security level may read the news but not change it.
  std::optional<std::int16_t> editLevel;
  // Asked anywhere on the line: answer and start nothing.
  bool help = false;
  bool version = false;
  // Set when an option is unknown or lacks its value: the door does not start.
  std::string error;
};

// args: the words after the program's name. "--name value" or "--name=value".
constexpr char kEditLevelVariable[] = "INKPOST_EDIT_LEVEL";

// An edit level as given on the command line or in INKPOST_EDIT_LEVEL:
// a whole number from 0 to 32767, else nothing.
std::optional<std::int16_t> ReadEditLevel(std::string_view text);

CommandLineSettings ReadCommandLine(const std::vector<std::string>& args);

extern const char kCommandLineHelp[];

}  // namespace inkpost::door
