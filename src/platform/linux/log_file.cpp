#include "platform/linux/log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/linux/regular_file.h"

namespace inkpost::platform {

namespace {
constexpr mode_t kLogMode = 0640;
}  // namespace

LogFile::LogFile(const std::string& path) : path_(path) {
  if (path_.empty() || path_ == kNone) return;
  char cwd[PATH_MAX];
  hostFile_ = path_.front() == '/' || getcwd(cwd, sizeof cwd) == nullptr
                  ? path_
                  : std::string(cwd) + "/" + path_;
}

LogFile::~LogFile() {
  if (fd_ >= 0) close(fd_);
}

void LogFile::Append(std::string_view line) {
  // Opened at the first line, so that a run that logs nothing leaves no file.
  if (fd_ < 0 && problem_.empty() && !path_.empty() && path_ != kNone) {
    // A link at the log's name would have the door append to whatever
    // file it leads to, outside the board too.
    const OpenedFile opened =
        OpenRegularFile(path_, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, kLogMode);
    fd_ = opened.fd;
    if (fd_ < 0)
      problem_ =
          "call log " + path_ + ": " +
          (opened.error == ELOOP ? "a symbolic link, not followed" : OpenErrorText(opened.error));
  }
  if (fd_ < 0) return;
  std::string whole(line);
  whole += '\n';
  const ssize_t written = AppendWhole(whole);
  if (written < 0 && problem_.empty()) problem_ = "call log " + path_ + ": " + std::strerror(errno);
}

// Every writer of the log holds it while it writes its line, so the end
// before the line is known: a line the disk took only part of is cut away
// again and the next one starts on a line of its own. -1 with errno when
// the line is not in the log.
ssize_t LogFile::AppendWhole(const std::string& whole) {
  int locked;
  do {
    locked = flock(fd_, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  struct stat before;
  const bool sized = fstat(fd_, &before) == 0;
  ssize_t written;
  do {
    written = write(fd_, whole.data(), whole.size());
  } while (written < 0 && errno == EINTR);
  int error = errno;
  if (written >= 0 && static_cast<std::size_t>(written) < whole.size()) {
    // Cut back only what this write added: a copytruncate meanwhile is left alone.
    struct stat after;
    if (locked == 0 && sized && fstat(fd_, &after) == 0 &&
        after.st_size == before.st_size + written)
      ftruncate(fd_, before.st_size);
    written = -1;
    error = ENOSPC;
  }
  if (locked == 0) flock(fd_, LOCK_UN);
  errno = error;
  return written;
}

}  // namespace inkpost::platform
