// Device numbers as Linux reports them. A terminal opened through /dev/tty
// reports /dev/tty's own number in stat, so terminals are identified by the
// device behind the descriptor (TIOCGDEV) instead.
#pragma once

#include "platform/linux/console_choice.h"

namespace inkpost::platform {

class LinuxDeviceProbe : public DeviceProbe {
 public:
  std::optional<DeviceId> TerminalAt(const std::string& path) override;
  std::optional<DeviceId> DeviceAt(const std::string& path) override;
  std::optional<DeviceId> DeviceOf(int fd) override;
};

}  // namespace inkpost::platform
