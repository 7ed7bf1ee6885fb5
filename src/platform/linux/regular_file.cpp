#include "platform/linux/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace inkpost::platform {

OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  struct stat st;
  if (fd < 0) {
    // A FIFO that no one reads refuses a writer with ENXIO.
    const int error = errno;
    const bool special =
        ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    return {-1, special ? kNotRegularFile : error};
  }
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    error = kNotRegularFile;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error == 0) return {fd, 0};
  ::close(fd);
  return {-1, error};
}

std::string OpenErrorText(int error) {
  return error == kNotRegularFile ? "not a regular file" : std::strerror(error);
}

namespace {

struct Closer {
  int fd;
  ~Closer() { ::close(fd); }
};

}  // namespace

bool ReadRegularFile(const std::string& path, long long offset, std::size_t size, std::string& out,
                     std::string& problem) {
  const OpenedFile opened = OpenRegularFile(path, O_RDONLY);
  if (opened.fd < 0) {
    problem = OpenErrorText(opened.error);
    return false;
  }
  const Closer closer{opened.fd};
  out.assign(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n =
        ::pread(opened.fd, out.data() + got, size - got, offset + static_cast<long long>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return true;
}

bool WriteRegularFile(const std::string& path, WriteMode mode, long long offset,
                      std::string_view bytes, std::string& problem) {
  constexpr mode_t kNewFileMode = 0666;
  const int flags = mode == WriteMode::kCreate ? O_WRONLY | O_CREAT : O_WRONLY;
  const OpenedFile opened = OpenRegularFile(path, flags, kNewFileMode);
  if (opened.fd < 0) {
    problem = OpenErrorText(opened.error);
    return false;
  }
  const Closer closer{opened.fd};
  // Emptied only once it is known to be a regular file.
  if (mode == WriteMode::kCreate && ::ftruncate(opened.fd, 0) != 0) {
    problem = std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(opened.fd, bytes.data() + done, bytes.size() - done,
                               offset + static_cast<long long>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      problem = n < 0 ? std::strerror(errno) : "nothing written";
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace inkpost::platform
