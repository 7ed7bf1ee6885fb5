// Which terminal is the sysop's screen and keyboard. It is never the
// caller's line: when the chosen terminal is the same device as any
// configured serial port, there is no console at all, so that no byte from
// a caller can ever act as a sysop key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/platform_settings.h"

namespace inkpost::platform {

// Device numbers of terminals and character devices; faked in tests.
class DeviceProbe {
 public:
  using DeviceId = std::uint64_t;
  virtual ~DeviceProbe() = default;
  // The terminal a path opens (for "/dev/tty": the controlling terminal);
  // none when it cannot be opened or is no terminal.
  virtual std::optional<DeviceId> TerminalAt(const std::string& path) = 0;
  // The device a path names, found without opening it (opening a serial
  // device would raise its modem lines).
  virtual std::optional<DeviceId> DeviceAt(const std::string& path) = 0;
  // The device behind an open descriptor, when it is a character device.
  virtual std::optional<DeviceId> DeviceOf(int fd) = 0;
};

inline constexpr char kControllingTerminalPath[] = "/dev/tty";

// The devices a port's setting can reach (none for a socket or a file).
std::vector<DeviceProbe::DeviceId> DevicesOfLine(const std::string& setting, DeviceProbe& probe);

// The path of the sysop's terminal, or none.
std::optional<std::string> ChooseConsole(const PlatformSettings& settings, DeviceProbe& probe);

}  // namespace inkpost::platform
