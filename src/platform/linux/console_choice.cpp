#include "platform/linux/console_choice.h"

#include "platform/linux/line_factory.h"
#include "platform/linux/tcp_connect.h"

namespace inkpost::platform {
namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr char kOptionSeparator = ',';

}  // namespace

std::string_view EndpointOfLine(std::string_view setting) {
  return setting.substr(0, setting.find(kOptionSeparator));
}

std::vector<DeviceProbe::DeviceId> DevicesOfLine(std::string_view setting, DeviceProbe& probe) {
  std::vector<DeviceProbe::DeviceId> devices;
  auto add = [&](std::optional<DeviceProbe::DeviceId> id) {
    if (id) devices.push_back(*id);
  };
  const std::string endpoint(EndpointOfLine(setting));
  if (endpoint.empty() || endpoint.starts_with(kTcpPrefix)) return devices;
  if (endpoint == PlatformSettings::kStdio) {
    add(probe.DeviceOf(kStdin));
    add(probe.DeviceOf(kStdout));
  } else if (const std::optional<int> fd = EndpointDescriptor(endpoint)) {
    if (*fd >= 0) add(probe.DeviceOf(*fd));
  } else if (endpoint == kControllingTerminalPath) {
    add(probe.TerminalAt(endpoint));
  } else {
    add(probe.DeviceAt(endpoint));
  }
  return devices;
}

bool IsCallersLine(DeviceProbe::DeviceId terminal,
                   const std::array<std::string, PlatformSettings::kSerialPorts>& lines,
                   DeviceProbe& probe) {
  for (const std::string& line : lines) {
    for (DeviceProbe::DeviceId device : DevicesOfLine(line, probe)) {
      if (device == terminal) return true;
    }
  }
  return false;
}

std::optional<std::string> ChooseConsole(const PlatformSettings& settings, DeviceProbe& probe,
                                         const std::vector<int>& mayBeLines) {
  if (settings.console == PlatformSettings::kNone) return std::nullopt;
  const std::string path = settings.console == PlatformSettings::kControllingTerminal
                               ? std::string(kControllingTerminalPath)
                               : settings.console;
  const std::optional<DeviceProbe::DeviceId> console = probe.TerminalAt(path);
  if (!console || IsCallersLine(*console, settings.lines, probe)) return std::nullopt;
  for (int fd : mayBeLines) {
    if (probe.DeviceOf(fd) == console) return std::nullopt;
  }
  return path;
}

}  // namespace inkpost::platform
