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
  // In place of DOOR.CNF line 1: a host directory.
  std::optional<std::string> dropDir;
  // Decides the node number, with or without node lock files.
  std::optional<std::int16_t> node;
  // Set when an option is unknown or lacks its value: the door does not start.
  std::string error;
};

// args: the words after the program's name. "--name value" or "--name=value".
CommandLineSettings ReadCommandLine(const std::vector<std::string>& args);

extern const char kCommandLineHelp[];

}  // namespace inkpost::door
