// Which terminal is the sysop's screen and keyboard. It is never the
// caller's line: when the chosen terminal is the same device as any
// configured serial port, there is no console at all, so that no byte from
// a caller can ever act as a sysop key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/device_probe.h"
#include "platform/linux/platform_settings.h"

namespace inkpost::platform {

inline constexpr char kControllingTerminalPath[] = "/dev/tty";

// The devices a port's setting can reach (none for a socket or a file).
std::vector<DeviceProbe::DeviceId> DevicesOfLine(const std::string& setting, DeviceProbe& probe);

// The path of the sysop's terminal, or none.
std::optional<std::string> ChooseConsole(const PlatformSettings& settings, DeviceProbe& probe);

}  // namespace inkpost::platform
