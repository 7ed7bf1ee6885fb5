// Which terminal is the sysop's screen and keyboard. It is never the
// caller's line: when the chosen terminal is the same device as what stands
// behind any configured port, there is no console at all, so that no byte
// from a caller can ever act as a sysop key. A port's setting is judged by
// its endpoint alone ("stdio,telnet,auto" is standard I/O), whatever its
// options.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/device_probe.h"
#include "platform/linux/platform_settings.h"

namespace inkpost::platform {

inline constexpr char kControllingTerminalPath[] = "/dev/tty";

// The endpoint of a port's setting: its text before the first option.
std::string_view EndpointOfLine(std::string_view setting);

// The devices a port's setting can reach (none for a socket or a file).
std::vector<DeviceProbe::DeviceId> DevicesOfLine(std::string_view setting, DeviceProbe& probe);

// Whether the terminal is what stands behind one of the ports.
bool IsCallersLine(DeviceProbe::DeviceId terminal,
                   const std::array<std::string, PlatformSettings::kSerialPorts>& lines,
                   DeviceProbe& probe);

// The path of the sysop's terminal, or none. mayBeLines: descriptors a drop
// file read later may still name as a caller's line.
std::optional<std::string> ChooseConsole(const PlatformSettings& settings, DeviceProbe& probe,
                                         const std::vector<int>& mayBeLines = {});

}  // namespace inkpost::platform
