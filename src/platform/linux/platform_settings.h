// The platform's settings, from the environment: what stands behind each
// serial port, the sysop's terminal, the DOS drive roots and the shell.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace inkpost::platform {

struct PlatformSettings {
  static constexpr int kSerialPorts = 4;
  static constexpr int kDrives = 26;
  static constexpr char kNone[] = "none";
  static constexpr char kControllingTerminal[] = "tty";
  static constexpr char kStdio[] = "stdio";
  static constexpr char kDescriptorPrefix[] = "fd:";

  // INKPOST_COM1..4: a device path, "stdio" or "fd:N"; empty when the port has nothing.
  std::array<std::string, kSerialPorts> lines;
  // INKPOST_CONSOLE: "tty", a terminal device path, or "none".
  std::string console;
  // INKPOST_DRIVE_A..Z: host root of each drive; empty when the drive is not set.
  std::array<std::string, kDrives> driveRoots;
  // INKPOST_SHELL, else SHELL, else /bin/sh.
  std::string shell;
};

// lookup: the environment (getenv); null for a variable that is not set.
PlatformSettings ReadPlatformSettings(const std::function<const char*(const char*)>& lookup);

}  // namespace inkpost::platform
