// The platform's settings, from the environment and the command line (a
// given option wins): what stands behind each serial port, the sysop's
// terminal, the DOS drive roots, the shell, the call log and the web directory.
#pragma once

#include <array>
#include <functional>
#include <optional>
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
  // False where lines holds the default, not what the sysop set.
  std::array<bool, kSerialPorts> linesGiven{};
  // INKPOST_CONSOLE: "tty", a terminal device path, or "none".
  std::string console;
  // INKPOST_DRIVE_A..Z: host root of each drive; empty when the drive is not set.
  std::array<std::string, kDrives> driveRoots;
  // INKPOST_SHELL, else SHELL, else /bin/sh.
  std::string shell;
  // INKPOST_LOG: the call log's path, or "none".
  std::string log;
  // INKPOST_WEB_DIR: the board's web directory; empty for none.
  std::string webDir;
  // INKPOST_WEB_URL: where it is served; empty: the feeds' links are relative.
  std::string webUrl;
};

// What the BBS gave on the command line; empty for an option not given.
struct SettingOptions {
  std::string line;  // stands behind whichever port the drop file names
  std::string console;
  std::string log;
  std::string webDir{};  // not every caller names it
  std::string webUrl{};
};

// lookup: the environment (getenv); null for a variable that is not set.
PlatformSettings ReadPlatformSettings(const std::function<const char*(const char*)>& lookup);
void ApplyOptions(PlatformSettings& settings, const SettingOptions& options);

// The DOS name of an absolute host directory, on the drive whose root holds
// it most closely ("/srv/bbs/drop" is C:\srv\bbs\drop with drive C at "/");
// none when no drive holds it.
std::optional<std::string> DosNameOfHostPath(const PlatformSettings& settings,
                                             const std::string& absolutePath);

}  // namespace inkpost::platform
