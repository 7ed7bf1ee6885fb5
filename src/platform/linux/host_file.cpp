#include "platform/linux/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace inkpost::platform {

namespace {
// One process, one thread: like errno, the reason of the latest failure.
std::string lastFailure;
}  // namespace

DosError DosFailure(DosError code, const char* reason) {
  lastFailure = reason;
  return code;
}

const std::string& LastFailureReason() { return lastFailure; }

DosError DosErrorOf(int err) {
  lastFailure = std::strerror(err);
  switch (err) {
    case ENOENT:
      return DosError::kFileNotFound;
    case ENOTDIR:
      return DosError::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return DosError::kAccessDenied;
    case EWOULDBLOCK:
      return DosError::kSharingViolation;
    case ENOSPC:
    case EDQUOT:
      return DosError::kDiskFull;
    case EEXIST:
      return DosError::kFileExists;
    case ELOOP:
      return DosError::kAccessDenied;
    case EBADF:
      return DosError::kInvalidHandle;
    default:
      return DosError::kGeneralFailure;
  }
}

namespace {

class HostFile : public File {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() override {
    Send();
    ::close(fd_);
  }

  DosError Read(void* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    if (DosError rc = Send()) return rc;
    auto* out = static_cast<char*>(buffer);
    if (ahead_) return ReadFromWindow(out, size, got);
    while (got < size) {
      const ssize_t n = ::read(fd_, out + got, size - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return DosErrorOf(errno);
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return DosError::kNone;
  }

  DosError Write(const void* data, std::size_t size) override {
    if (ahead_) {
      if (DropWindow() < 0) return DosErrorOf(errno);
      const DosError rc = WriteOut(data, size);
      position_ = ::lseek(fd_, 0, SEEK_CUR);
      return rc;
    }
    if (gather_ == 0) return WriteOut(data, size);
    if (kept_.size() + size > gather_) {
      if (DosError rc = Send()) return rc;
    }
    if (size >= gather_) return WriteOut(data, size);
    kept_.append(static_cast<const char*>(data), size);
    return DosError::kNone;
  }

  DosError Seek(std::int64_t offset) override {
    if (DosError rc = Send()) return rc;
    if (ahead_ && offset >= 0) {
      position_ = offset;
      return DosError::kNone;
    }
    return ::lseek(fd_, offset, SEEK_SET) < 0 ? DosErrorOf(errno) : DosError::kNone;
  }
  DosError SeekEnd() override {
    if (DosError rc = Send()) return rc;
    if (ahead_) {
      const std::int64_t size = Size();
      if (size < 0) return DosErrorOf(errno);
      position_ = size;
      return DosError::kNone;
    }
    return ::lseek(fd_, 0, SEEK_END) < 0 ? DosErrorOf(errno) : DosError::kNone;
  }
  std::int64_t Size() override {
    struct stat st;
    if (Send()) return -1;
    return ::fstat(fd_, &st) == 0 ? st.st_size : -1;
  }
  DosError Flush() override {
    if (DosError rc = Send()) return rc;
    return ::fdatasync(fd_) == 0 ? DosError::kNone : DosErrorOf(errno);
  }
  void GatherWrites(std::size_t bytes) override {
    if (ahead_ && DropWindow() < 0) return;
    ahead_ = 0;
    gather_ = bytes;
    kept_.reserve(bytes);
  }
  DosError SendWrites() override { return Send(); }
  void ReadAhead(std::size_t bytes) override {
    if (Send()) return;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return;
    gather_ = 0;
    ahead_ = bytes;
    position_ = at;
    window_ = std::make_unique<char[]>(bytes);
    windowLength_ = 0;
  }

 private:
  DosError WriteOut(const void* data, std::size_t size) {
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd_, in + done, size - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return DosErrorOf(errno);
      }
      if (n == 0) return DosFailure(DosError::kDiskFull, std::strerror(ENOSPC));
      done += static_cast<std::size_t>(n);
    }
    return DosError::kNone;
  }
  // The kept bytes are gone either way: a failure is reported once.
  DosError Send() {
    if (kept_.empty()) return DosError::kNone;
    const DosError rc = WriteOut(kept_.data(), kept_.size());
    sent_ += kept_.size();
    kept_.clear();
    if (!rc && sent_ >= kStartOnDiskBytes) {
      // Started now, the disk's work overlaps the writer's; a commit at the
      // end waits for the last piece only. Nothing is promised by it.
      ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
      sent_ = 0;
    }
    return rc;
  }

  DosError ReadFromWindow(char* out, std::size_t size, std::size_t& got) {
    while (got < size) {
      if (position_ < windowStart_ ||
          position_ >= windowStart_ + static_cast<std::int64_t>(windowLength_)) {
        if (DosError rc = FillWindow()) return rc;
        if (windowLength_ == 0) break;  // the end
      }
      const auto at = static_cast<std::size_t>(position_ - windowStart_);
      const std::size_t n = std::min(size - got, windowLength_ - at);
      std::memcpy(out + got, window_.get() + at, n);
      got += n;
      position_ += static_cast<std::int64_t>(n);
    }
    return DosError::kNone;
  }
  DosError FillWindow() {
    windowStart_ = position_;
    windowLength_ = 0;
    while (windowLength_ < ahead_) {
      const ssize_t n = ::pread(fd_, window_.get() + windowLength_, ahead_ - windowLength_,
                                position_ + static_cast<std::int64_t>(windowLength_));
      if (n < 0) {
        if (errno == EINTR) continue;
        windowLength_ = 0;
        return DosErrorOf(errno);
      }
      if (n == 0) break;
      windowLength_ += static_cast<std::size_t>(n);
    }
    return DosError::kNone;
  }
  // Back to the system's file position; what was read ahead is forgotten.
  off_t DropWindow() {
    windowLength_ = 0;
    return ::lseek(fd_, position_, SEEK_SET);
  }

  int fd_;
  static constexpr std::size_t kStartOnDiskBytes = 256 * 1024;
  std::size_t gather_ = 0;
  std::string kept_;
  std::size_t sent_ = 0;  // gathered bytes sent since the disk was last set to work
  // Reading ahead: position_ is the file position, window_ holds
  // windowLength_ bytes from windowStart_ on.
  std::size_t ahead_ = 0;
  std::int64_t position_ = 0;
  std::unique_ptr<char[]> window_;
  std::int64_t windowStart_ = 0;
  std::size_t windowLength_ = 0;
};

}  // namespace

std::unique_ptr<File> MakeHostFile(int fd) { return std::make_unique<HostFile>(fd); }

}  // namespace inkpost::platform
