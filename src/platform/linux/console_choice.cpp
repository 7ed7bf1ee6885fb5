#include "platform/linux/console_choice.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace inkpost::platform {
namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;

std::optional<int> DescriptorOf(std::string_view setting) {
  constexpr std::string_view prefix = PlatformSettings::kDescriptorPrefix;
  if (!setting.starts_with(prefix)) return std::nullopt;
  setting.remove_prefix(prefix.size());
  int fd = -1;
  const auto [end, error] = std::from_chars(setting.data(), setting.data() + setting.size(), fd);
  if (error != std::errc() || end != setting.data() + setting.size() || fd < 0) return std::nullopt;
  return fd;
}

}  // namespace

std::vector<DeviceProbe::DeviceId> DevicesOfLine(const std::string& setting, DeviceProbe& probe) {
  std::vector<DeviceProbe::DeviceId> devices;
  auto add = [&](std::optional<DeviceProbe::DeviceId> id) {
    if (id) devices.push_back(*id);
  };
  if (setting.empty()) return devices;
  if (setting == PlatformSettings::kStdio) {
    add(probe.DeviceOf(kStdin));
    add(probe.DeviceOf(kStdout));
  } else if (auto fd = DescriptorOf(setting)) {
    add(probe.DeviceOf(*fd));
  } else if (setting == kControllingTerminalPath) {
    add(probe.TerminalAt(setting));
  } else {
    add(probe.DeviceAt(setting));
  }
  return devices;
}

std::optional<std::string> ChooseConsole(const PlatformSettings& settings, DeviceProbe& probe) {
  if (settings.console == PlatformSettings::kNone) return std::nullopt;
  const std::string path = settings.console == PlatformSettings::kControllingTerminal
                               ? std::string(kControllingTerminalPath)
                               : settings.console;
  const std::optional<DeviceProbe::DeviceId> console = probe.TerminalAt(path);
  if (!console) return std::nullopt;
  for (const std::string& line : settings.lines) {
    for (DeviceProbe::DeviceId device : DevicesOfLine(line, probe)) {
      if (device == *console) return std::nullopt;
    }
  }
  return path;
}

}  // namespace inkpost::platform
