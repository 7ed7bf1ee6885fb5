#include "platform/linux/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/regular_file.h"

namespace inkpost::platform {

namespace {
constexpr mode_t kLogMode = 0640;
}  // namespace

LogFile::LogFile(const std::string& path) : path_(path) {}

LogFile::~LogFile() {
  if (fd_ >= 0) close(fd_);
}

void LogFile::Append(std::string_view line) {
  // Opened at the first line, so that a run that logs nothing leaves no file.
  if (fd_ < 0 && problem_.empty() && !path_.empty() && path_ != kNone) {
    const OpenedFile opened = OpenRegularFile(path_, O_WRONLY | O_APPEND | O_CREAT, kLogMode);
    fd_ = opened.fd;
    if (fd_ < 0) problem_ = "call log " + path_ + ": " + OpenErrorText(opened.error);
  }
  if (fd_ < 0) return;
  std::string whole(line);
  whole += '\n';
  ssize_t written;
  do {
    written = write(fd_, whole.data(), whole.size());
  } while (written < 0 && errno == EINTR);
  // A short write would be completed by a second write that another node's
  // line could precede; a line cut short beats a line spliced into another.
  if (written < 0 && problem_.empty()) problem_ = "call log " + path_ + ": " + std::strerror(errno);
}

}  // namespace inkpost::platform
