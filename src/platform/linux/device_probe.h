// Device numbers of terminals and character devices: the probe the console
// choice asks, and its Linux form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace inkpost::platform {

// Faked in tests.
class DeviceProbe {
 public:
  using DeviceId = std::uint64_t;
  virtual ~DeviceProbe() = default;
  // The terminal a path opens (for "/dev/tty": the controlling terminal);
  // none when it cannot be opened or is no terminal.
  virtual std::optional<DeviceId> TerminalAt(const std::string& path) = 0;
  // The device a path names, found without opening it (opening a serial
  // device would raise its modem lines); a name that stands for another
  // terminal (/dev/console) is opened to find which.
  virtual std::optional<DeviceId> DeviceAt(const std::string& path) = 0;
  // The device behind an open descriptor, when it is a character device.
  virtual std::optional<DeviceId> DeviceOf(int fd) = 0;
};

// Device numbers as Linux reports them. A terminal opened through /dev/tty
// reports /dev/tty's own number in stat, so terminals are identified by the
// device behind the descriptor (TIOCGDEV) instead.
class LinuxDeviceProbe : public DeviceProbe {
 public:
  std::optional<DeviceId> TerminalAt(const std::string& path) override;
  std::optional<DeviceId> DeviceAt(const std::string& path) override;
  std::optional<DeviceId> DeviceOf(int fd) override;
};

}  // namespace inkpost::platform
