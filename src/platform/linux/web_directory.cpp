#include "platform/linux/web_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace inkpost::platform {

namespace {

constexpr mode_t kDirectoryMode = 0755;
constexpr mode_t kFileMode = 0644;  // for the web server to read; the umask still applies

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The directory and those missing above it, as mkdir -p: a sysop may name
// the web root before the web server has made /var/www.
bool MakeDirectories(const std::string& path) {
  for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    if (mkdir(path.substr(0, at).c_str(), kDirectoryMode) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) return true;
  }
}

}  // namespace

bool WebDirectory::Put(std::string_view name, std::string_view bytes, std::string& problem) {
  const std::string target = path_ + "/" + std::string(name);
  // Each process its own working name: nodes refreshing at once never write
  // into one file, and the last rename wins whole.
  const std::string working =
      path_ + "/." + std::string(name) + "." + std::to_string(getpid()) + ".new";
  auto failed = [&](const std::string& what, int error) {
    problem = "cannot " + what + ": " + std::strerror(error);
    unlink(working.c_str());
    return false;
  };
  if (!MakeDirectories(path_)) return failed("make the directory " + path_, errno);
  // A working file of this name was left by a process of the same number that died.
  unlink(working.c_str());
  const int fd =
      open(working.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
  if (fd < 0) return failed("write " + working, errno);
  bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  int error = written ? 0 : errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) return failed("write " + working, error);
  if (rename(working.c_str(), target.c_str()) != 0)
    return failed("put " + target + " in place", errno);
  return true;
}

bool WebDirectory::Remove(std::string_view name, std::string& problem) {
  const std::string target = path_ + "/" + std::string(name);
  if (unlink(target.c_str()) == 0 || errno == ENOENT) return true;
  problem = "cannot remove " + target + ": " + std::strerror(errno);
  return false;
}

}  // namespace inkpost::platform
