#include "platform/linux/device_probe.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace inkpost::platform {
namespace {

constexpr unsigned kAliasMajor = 5;  // /dev/tty, /dev/console, /dev/ptmx

}  // namespace

std::optional<DeviceProbe::DeviceId> LinuxDeviceProbe::TerminalAt(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<DeviceId> device;
  if (isatty(fd)) device = DeviceOf(fd);
  close(fd);
  return device;
}

std::optional<DeviceProbe::DeviceId> LinuxDeviceProbe::DeviceAt(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return std::nullopt;
  // No modem stands behind these: opening one tells the terminal it stands for.
  if (major(info.st_rdev) == kAliasMajor) return TerminalAt(path);
  return static_cast<DeviceId>(info.st_rdev);
}

std::optional<DeviceProbe::DeviceId> LinuxDeviceProbe::DeviceOf(int fd) {
  const bool terminal = isatty(fd) != 0;
  unsigned int device = 0;
  if (terminal && ioctl(fd, TIOCGDEV, &device) == 0) return static_cast<DeviceId>(device);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return std::nullopt;
  // /dev/tty, /dev/console and the like stand for some other terminal: their
  // own number would match no line, so they are no answer at all.
  if (terminal && major(info.st_rdev) == kAliasMajor) return std::nullopt;
  return static_cast<DeviceId>(info.st_rdev);
}

}  // namespace inkpost::platform
