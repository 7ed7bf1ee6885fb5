#include "platform/linux/line_factory.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>

#include "platform/linux/stream_line.h"
#include "platform/linux/tty_line.h"

namespace inkpost::platform {

namespace {

constexpr std::string_view kStdio = "stdio";
constexpr std::string_view kDescriptorPrefix = "fd:";

// A line on terminal descriptors gets the terminal's raw mode; any other
// descriptor is a plain stream.
std::unique_ptr<LineEndpoint> OnDescriptors(int readFd, int writeFd) {
  if (fcntl(readFd, F_GETFD) < 0 || fcntl(writeFd, F_GETFD) < 0) return nullptr;
  if (isatty(readFd)) return std::make_unique<TtyLine>(readFd, writeFd, false);
  return std::make_unique<StreamLine>(readFd, writeFd, false);
}

}  // namespace

std::unique_ptr<LineEndpoint> OpenLineEndpoint(const std::string& setting) {
  if (setting == kStdio) return OnDescriptors(STDIN_FILENO, STDOUT_FILENO);
  if (setting.starts_with(kDescriptorPrefix)) {
    const char* first = setting.data() + kDescriptorPrefix.size();
    const char* last = setting.data() + setting.size();
    int fd = -1;
    const auto [end, error] = std::from_chars(first, last, fd);
    if (error != std::errc() || end != last || first == last || fd < 0) return nullptr;
    return OnDescriptors(fd, fd);
  }
  if (setting.empty()) return nullptr;
  return TtyLine::Open(setting);
}

}  // namespace inkpost::platform
