#include "platform/linux/platform_settings.h"

#include <optional>

namespace inkpost::platform {
namespace {

constexpr std::array<const char*, PlatformSettings::kSerialPorts> kDefaultLines = {
    "/dev/ttyS0", "/dev/ttyS1", "", ""};
constexpr int kDriveC = 2;
constexpr char kDefaultDriveC[] = "/";
constexpr char kDefaultShell[] = "/bin/sh";
// In the door's directory, where DOOR.CNF is.
constexpr char kDefaultLog[] = "inkpost.log";

std::string ValueOr(const std::function<const char*(const char*)>& lookup, const std::string& name,
                    const std::string& fallback) {
  const char* value = lookup(name.c_str());
  return value && *value ? value : fallback;
}

}  // namespace

PlatformSettings ReadPlatformSettings(const std::function<const char*(const char*)>& lookup) {
  PlatformSettings settings;
  for (int i = 0; i < PlatformSettings::kSerialPorts; ++i) {
    const std::string name = "INKPOST_COM" + std::to_string(i + 1);
    settings.lines[i] = ValueOr(lookup, name, kDefaultLines[i]);
    settings.linesGiven[i] = !ValueOr(lookup, name, "").empty();
  }
  settings.console = ValueOr(lookup, "INKPOST_CONSOLE", PlatformSettings::kControllingTerminal);
  for (int drive = 0; drive < PlatformSettings::kDrives; ++drive) {
    const std::string name = std::string("INKPOST_DRIVE_") + static_cast<char>('A' + drive);
    settings.driveRoots[drive] = ValueOr(lookup, name, drive == kDriveC ? kDefaultDriveC : "");
  }
  settings.shell = ValueOr(lookup, "INKPOST_SHELL", ValueOr(lookup, "SHELL", kDefaultShell));
  settings.log = ValueOr(lookup, "INKPOST_LOG", kDefaultLog);
  settings.webDir = ValueOr(lookup, "INKPOST_WEB_DIR", "");
  settings.webUrl = ValueOr(lookup, "INKPOST_WEB_URL", "");
  return settings;
}

void ApplyOptions(PlatformSettings& settings, const SettingOptions& options) {
  if (!options.line.empty()) {
    settings.lines.fill(options.line);
    settings.linesGiven.fill(true);
  }
  if (!options.console.empty()) settings.console = options.console;
  if (!options.log.empty()) settings.log = options.log;
  if (!options.webDir.empty()) settings.webDir = options.webDir;
  if (!options.webUrl.empty()) settings.webUrl = options.webUrl;
}

std::optional<std::string> DosNameOfHostPath(const PlatformSettings& settings,
                                             const std::string& absolutePath) {
  int best = -1;
  std::size_t bestLength = 0;
  for (int drive = 0; drive < PlatformSettings::kDrives; ++drive) {
    std::string root = settings.driveRoots[drive];
    if (root.empty()) continue;
    if (root.size() > 1 && root.back() == '/') root.pop_back();
    const bool inside = root == "/" ? absolutePath.starts_with('/')
                                    : absolutePath == root || absolutePath.starts_with(root + "/");
    if (inside && (best < 0 || root.size() > bestLength)) {
      best = drive;
      bestLength = root.size();
    }
  }
  if (best < 0) return std::nullopt;
  std::string rest = absolutePath.substr(bestLength == 1 ? 0 : bestLength);
  for (char& c : rest)
    if (c == '/') c = '\\';
  while (!rest.empty() && rest.back() == '\\') rest.pop_back();
  // No trailing backslash: the file names are appended as \DOOR.SYS.
  return std::string(1, static_cast<char>('A' + best)) + ":" + rest;
}

}  // namespace inkpost::platform
