#include "platform/linux/standard_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "platform/linux/line_factory.h"
#include "platform/linux/tcp_connect.h"

namespace inkpost::platform {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  if (a.st_dev == b.st_dev && a.st_ino == b.st_ino) return true;
  // One terminal reached by two names (a device node and a link to it).
  return S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode) && a.st_rdev == b.st_rdev;
}

std::optional<struct stat> StatOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return st;
}

bool DescriptorIs(int fd, const struct stat& error) {
  const std::optional<struct stat> st = StatOf(fd);
  return st && SameFile(*st, error);
}

}  // namespace

bool StandardErrorIsTheLine(const PlatformSettings& settings) {
  const std::optional<struct stat> error = StatOf(STDERR_FILENO);
  if (!error) return false;
  for (const std::string& setting : settings.lines) {
    const std::optional<LineSetting> parsed = ParseLineSetting(setting);
    if (!parsed || parsed->endpoint.empty()) continue;
    const std::string& endpoint = parsed->endpoint;
    if (endpoint == PlatformSettings::kStdio) {
      if (DescriptorIs(STDIN_FILENO, *error) || DescriptorIs(STDOUT_FILENO, *error)) return true;
    } else if (const std::optional<int> fd = EndpointDescriptor(endpoint)) {
      if (*fd >= 0 && DescriptorIs(*fd, *error)) return true;
    } else if (!endpoint.starts_with(kTcpPrefix)) {
      struct stat st {};
      if (stat(endpoint.c_str(), &st) == 0 && SameFile(st, *error)) return true;
    }
  }
  return false;
}

}  // namespace inkpost::platform
