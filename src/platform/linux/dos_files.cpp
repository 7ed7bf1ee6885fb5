#include "platform/linux/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/host_file.h"
#include "platform/linux/regular_file.h"

namespace inkpost::platform {

namespace {

constexpr int kDriveC = 2;

class HostLock : public Lock {
 public:
  explicit HostLock(int fd) : fd_(fd) {}
  ~HostLock() override { ::close(fd_); }

 private:
  int fd_;
};

bool IsControlByte(char c) {
  constexpr unsigned char kFirstPrintable = 0x20, kDelete = 0x7F;
  const auto byte = static_cast<unsigned char>(c);
  return byte < kFirstPrintable || byte == kDelete;
}

// A file with more than one name: emptying it would empty another name's file.
bool IsLinkedFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink > 1; }

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// A name made of a control byte, or of a drive with no root: there is no such file.
DosError NoSuchName() { return DosFailure(DosError::kPathNotFound, "no such file name"); }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file put in the place of another keeps the other's permissions (not
// this process's default); a read-only one is the sysop's "do not write".
DosError TakeModeOf(const std::string& from, const struct stat& old) {
  if ((old.st_mode & kWriteBits) == 0)
    return DosFailure(DosError::kAccessDenied, "the file is read-only");
  return ::chmod(from.c_str(), old.st_mode & 07777) == 0 ? DosError::kNone : DosErrorOf(errno);
}

// A FIFO or a device at a file's name is refused, never waited on.
DosError OpenError(int error) {
  if (error == kNotRegularFile) return DosFailure(DosError::kAccessDenied, "not a regular file");
  return DosErrorOf(error);
}

// A file cannot be made where its directory is missing: DOS says path not found.
DosError CreateError(int err) {
  const DosError code = DosErrorOf(err);
  return err == ENOENT ? DosError::kPathNotFound : code;
}

// Makes a rename in the directory durable.
void CommitDirectoryOf(const std::string& path) {
  const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of dir that matches name in any letter case; name itself when none does.
std::string MatchComponent(const std::string& dir, const std::string& name) {
  const std::string exact = dir + "/" + name;
  if (::access(exact.c_str(), F_OK) == 0) return name;
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (d == nullptr) return name;
  std::string found = name;
  while (const dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

struct DosPath {
  int drive;
  std::vector<std::string> components;
};

std::string JoinDos(const std::vector<std::string>& components) {
  std::string out;
  for (const auto& c : components) {
    if (!out.empty()) out += '\\';
    out += c;
  }
  return out;
}

std::vector<std::string> SplitDos(std::string_view text) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : text) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

}  // namespace

DosFiles::DosFiles() {
  roots_[kDriveC] = "/";
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) != nullptr) SetHostCurrentDirectory(cwd);
}

void DosFiles::SetDriveRoot(int drive, std::string hostRoot) {
  if (drive < 0 || drive >= kDrives) return;
  while (hostRoot.size() > 1 && hostRoot.back() == '/') hostRoot.pop_back();
  roots_[drive] = hostRoot;
  currentDirs_[drive].clear();
}

void DosFiles::SetHostCurrentDirectory(const std::string& hostDir) {
  int best = -1;
  std::size_t bestLength = 0;
  for (int d = 0; d < kDrives; ++d) {
    const std::string& root = roots_[d];
    if (root.empty()) continue;
    const bool isPrefix =
        root == "/" || hostDir == root || hostDir.compare(0, root.size() + 1, root + "/") == 0;
    if (isPrefix && (best < 0 || root.size() > bestLength)) {
      best = d;
      bestLength = root.size();
    }
  }
  if (best < 0) return;
  currentDrive_ = best;
  const std::string rest = roots_[best] == "/" ? hostDir : hostDir.substr(bestLength);
  currentDirs_[best] = JoinDos(SplitDos(rest));
}

std::string DosFiles::HostPath(std::string_view dosName) {
  if (std::any_of(dosName.begin(), dosName.end(), IsControlByte)) return {};
  int drive = currentDrive_;
  if (dosName.size() >= 2 && dosName[1] == ':') {
    const char letter = dosName[0];
    if (letter >= 'a' && letter <= 'z')
      drive = letter - 'a';
    else if (letter >= 'A' && letter <= 'Z')
      drive = letter - 'A';
    else
      return {};
    dosName.remove_prefix(2);
  }
  if (roots_[drive].empty()) return {};
  std::vector<std::string> components;
  if (dosName.empty() || (dosName[0] != '\\' && dosName[0] != '/'))
    components = SplitDos(currentDirs_[drive]);
  for (auto& part : SplitDos(dosName)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.push_back(part);
  }
  const std::string base = roots_[drive] == "/" ? "" : roots_[drive];
  if (components.empty()) return base.empty() ? "/" : base;
  // The name as given first: it is what nearly every name is, and then each
  // component would match itself. Then its directory as given, for a file
  // about to be made or spelt in another case; letter case is matched
  // component by component only when both fail.
  std::string directory = base;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) directory += "/" + components[i];
  const std::string exact = directory + "/" + components.back();
  if (::access(exact.c_str(), F_OK) == 0) return exact;
  if (components.size() == 1 || ::access(directory.c_str(), F_OK) == 0)
    return directory + "/" + MatchComponent(directory, components.back());
  std::string host = base;
  for (const auto& c : components) host += "/" + MatchComponent(host, c);
  return host;
}

bool DosFiles::Writable(std::string_view dosName) { return WhyNotWritable(dosName).empty(); }

std::string DosFiles::WhyNotWritable(std::string_view dosName) {
  const std::string host = HostPath(dosName);
  if (host.empty()) return "no such file name";
  return WhyHostNotWritable(host);
}

std::string WhyHostNotWritable(const std::string& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return std::strerror(errno);
  // The door never replaces a file without a write bit, even as root, who
  // would pass access(): a read-only file is the sysop's "do not write".
  if (S_ISREG(st.st_mode) && (st.st_mode & kWriteBits) == 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return std::string("read-only, mode ") + mode;
  }
  // The file system's read-only mount and the immutable flag stop root too.
  if (::access(host.c_str(), W_OK) == 0) return {};
  const int err = errno;
  if (err == EROFS) return "on a read-only file system";
  int flags = 0;
  const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  const bool immutable =
      fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0;
  if (fd >= 0) ::close(fd);
  if (immutable) return "immutable: chattr -i lifts it";
  return std::strerror(err);
}

DosError DosFiles::Open(std::string_view name, Access access, Share share,
                        std::unique_ptr<File>& out) {
  const std::string path = HostPath(name);
  if (path.empty()) return NoSuchName();
  const int flags = access == Access::kRead    ? O_RDONLY
                    : access == Access::kWrite ? O_WRONLY
                                               : O_RDWR;
  const OpenedFile opened = OpenRegularFile(path, flags);
  if (opened.fd < 0) return OpenError(opened.error);
  const int fd = opened.fd;
  const bool exclusive =
      share == Share::kDenyAll || share == Share::kDenyWrite || share == Share::kDenyRead;
  if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    return DosErrorOf(err);
  }
  out = MakeHostFile(fd);
  return DosError::kNone;
}

DosError DosFiles::Create(std::string_view name, std::unique_ptr<File>& out) {
  const std::string path = HostPath(name);
  if (path.empty()) return NoSuchName();
  // A link in the name's place is taken away, never written through: what
  // the door creates is its own file, whatever was put there before.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
      (!S_ISREG(st.st_mode) || IsLinkedFile(st)) && ::unlink(path.c_str()) != 0)
    return DosErrorOf(errno);
  const OpenedFile opened = OpenRegularFile(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
  if (opened.fd < 0) return opened.error == ENOENT ? CreateError(ENOENT) : OpenError(opened.error);
  const int fd = opened.fd;
  // A link made since is refused before anything is emptied. An empty file
  // is not emptied again: on ext4 a truncation to nothing makes the close
  // write the new contents out at once, a megabyte of disk writes for a
  // display copy that is deleted a moment later.
  if (::fstat(fd, &st) != 0 || IsLinkedFile(st) || (st.st_size > 0 && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return DosFailure(DosError::kAccessDenied, "another name leads to the file");
  }
  out = MakeHostFile(fd);
  return DosError::kNone;
}

DosError DosFiles::CreateNew(std::string_view name, std::unique_ptr<File>& out) {
  const std::string path = HostPath(name);
  if (path.empty()) return NoSuchName();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return CreateError(errno);
  out = MakeHostFile(fd);
  return DosError::kNone;
}

DosError DosFiles::OpenWorkFile(std::string_view name, Access access, Share share,
                                std::unique_ptr<File>& out) {
  const std::string path = HostPath(name);
  if (path.empty()) return NoSuchName();
  // The name is the door's own: whatever else stands there is not its file,
  // and is taken away unread, as Create takes it away unwritten.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
      (!S_ISREG(st.st_mode) || IsLinkedFile(st))) {
    if (::unlink(path.c_str()) != 0) return DosErrorOf(errno);
    return DosError::kFileNotFound;
  }
  const int flags = access == Access::kRead    ? O_RDONLY
                    : access == Access::kWrite ? O_WRONLY
                                               : O_RDWR;
  const OpenedFile opened = OpenRegularFile(path, flags | O_NOFOLLOW);
  if (opened.fd < 0) return OpenError(opened.error);
  if (::fstat(opened.fd, &st) != 0 || IsLinkedFile(st)) {
    ::close(opened.fd);
    return DosFailure(DosError::kAccessDenied, "another name leads to the file");
  }
  const bool exclusive =
      share == Share::kDenyAll || share == Share::kDenyWrite || share == Share::kDenyRead;
  if (::flock(opened.fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    const int err = errno;
    ::close(opened.fd);
    return DosErrorOf(err);
  }
  out = MakeHostFile(opened.fd);
  return DosError::kNone;
}

DosError DosFiles::Delete(std::string_view name) {
  const std::string path = HostPath(name);
  if (path.empty()) return NoSuchName();
  if (IsDirectory(path)) return DosErrorOf(EISDIR);
  return ::unlink(path.c_str()) == 0 ? DosError::kNone : DosErrorOf(errno);
}

DosError DosFiles::Rename(std::string_view oldName, std::string_view newName) {
  const std::string from = HostPath(oldName);
  const std::string to = HostPath(newName);
  if (from.empty() || to.empty()) return NoSuchName();
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return DosError::kNone;
  if (errno != EINVAL) return DosErrorOf(errno);
  // File systems without RENAME_NOREPLACE: check, then rename.
  if (::access(to.c_str(), F_OK) == 0) return DosErrorOf(EEXIST);
  return ::rename(from.c_str(), to.c_str()) == 0 ? DosError::kNone : DosErrorOf(errno);
}

DosError DosFiles::Replace(std::string_view oldName, std::string_view newName) {
  const std::string from = HostPath(oldName);
  const std::string to = HostPath(newName);
  if (from.empty() || to.empty()) return NoSuchName();
  // The file replaced decides the mode: a read-only one is not replaced, and
  // the new content keeps its permissions (not this process's default).
  struct stat old;
  if (::stat(to.c_str(), &old) == 0) {
    if (DosError rc = TakeModeOf(from, old)) return rc;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) return DosErrorOf(errno);
  CommitDirectoryOf(to);
  return DosError::kNone;
}

DosError DosFiles::CheckReplace(std::string_view name) {
  const std::string path = HostPath(name);
  if (path.empty()) return NoSuchName();
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? DosError::kNone : DosErrorOf(errno);
  if (S_ISDIR(st.st_mode)) return DosErrorOf(EISDIR);
  if (!S_ISLNK(st.st_mode) && (st.st_mode & kWriteBits) == 0)
    return DosFailure(DosError::kAccessDenied, "the file is read-only");
  const std::string dir = DirectoryOf(path);
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return DosErrorOf(errno);
  // In a directory only its owners may change (a sticky one, as /tmp),
  // another user's file cannot be renamed over or removed.
  struct stat ds;
  const uid_t me = ::geteuid();
  if (::stat(dir.c_str(), &ds) == 0 && (ds.st_mode & S_ISVTX) != 0 && me != 0 && st.st_uid != me &&
      ds.st_uid != me)
    return DosErrorOf(EPERM);
  return DosError::kNone;
}

DosError DosFiles::Exchange(std::string_view a, std::string_view b) {
  const std::string first = HostPath(a);
  const std::string second = HostPath(b);
  if (first.empty() || second.empty()) return NoSuchName();
  struct stat old;
  if (::stat(second.c_str(), &old) != 0) return DosErrorOf(errno);
  if (DosError rc = TakeModeOf(first, old)) return rc;
  if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0)
    return errno == EINVAL || errno == ENOSYS
               ? DosFailure(DosError::kInvalidFunction, "the file system cannot swap two names")
               : DosErrorOf(errno);
  CommitDirectoryOf(second);
  return DosError::kNone;
}

DosError DosFiles::Link(std::string_view existing, std::string_view newName) {
  const std::string from = HostPath(existing);
  const std::string to = HostPath(newName);
  if (from.empty() || to.empty()) return NoSuchName();
  // Not committed here: the caller's next Replace in the directory commits it.
  if (::link(from.c_str(), to.c_str()) == 0) return DosError::kNone;
  // vfat, some SMB mounts: no second names at all.
  if (errno == EPERM || errno == ENOTSUP || errno == ENOSYS || errno == EMLINK || errno == EXDEV)
    return DosFailure(DosError::kInvalidFunction, "the file system has no hard links");
  return DosErrorOf(errno);
}

std::string DosFiles::LastFailure() { return LastFailureReason(); }

DosError DosFiles::GetStamp(std::string_view name, FileStamp& out) {
  struct stat st;
  if (::stat(HostPath(name).c_str(), &st) != 0) return DosErrorOf(errno);
  struct tm tm;
  const time_t t = st.st_mtime;
  if (::localtime_r(&t, &tm) == nullptr) return DosError::kGeneralFailure;
  const int year = tm.tm_year + 1900 < 1980 ? 0 : tm.tm_year + 1900 - 1980;
  out.date = static_cast<std::uint16_t>((year & 0x7F) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  out.time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  return DosError::kNone;
}

DosError DosFiles::GetWrittenOrder(std::string_view name, std::int64_t& out) {
  struct stat st;
  if (::stat(HostPath(name).c_str(), &st) != 0) return DosErrorOf(errno);
  constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
  out = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNanosecondsPerSecond + st.st_mtim.tv_nsec;
  return DosError::kNone;
}

DosError DosFiles::SetStamp(std::string_view name, FileStamp stamp) {
  struct tm tm = {};
  tm.tm_year = (stamp.date >> 9) + 80;
  tm.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  tm.tm_mday = stamp.date & 0x1F;
  tm.tm_hour = stamp.time >> 11;
  tm.tm_min = (stamp.time >> 5) & 0x3F;
  tm.tm_sec = (stamp.time & 0x1F) * 2;
  tm.tm_isdst = -1;
  const time_t t = ::mktime(&tm);
  if (t == static_cast<time_t>(-1)) return DosError::kGeneralFailure;
  const struct timespec times[2] = {{t, 0}, {t, 0}};
  return ::utimensat(AT_FDCWD, HostPath(name).c_str(), times, 0) == 0 ? DosError::kNone
                                                                      : DosErrorOf(errno);
}

bool DosFiles::Exists(std::string_view name) {
  const std::string path = HostPath(name);
  return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

DosError DosFiles::LockExclusive(std::string_view name, std::unique_ptr<Lock>& out) {
  return TakeLock(name, LockWait::kWait, out);
}

DosError DosFiles::TryLockExclusive(std::string_view name, std::unique_ptr<Lock>& out) {
  return TakeLock(name, LockWait::kNoWait, out);
}

// The lock is good only on the file that the name still leads to: a holder
// that deletes the lock file before it lets go (a door's working-file lock)
// must not leave the next taker locking a file no longer there.
DosError DosFiles::TakeLock(std::string_view name, LockWait wait, std::unique_ptr<Lock>& out) {
  const std::string path = HostPath(name);
  if (path.empty()) return NoSuchName();
  const int operation = wait == LockWait::kWait ? LOCK_EX : LOCK_EX | LOCK_NB;
  for (;;) {
    // A lock that is a symbolic link would create or lock a file elsewhere.
    const OpenedFile opened = OpenRegularFile(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
    if (opened.fd < 0)
      return opened.error == ENOENT ? CreateError(ENOENT) : OpenError(opened.error);
    const int fd = opened.fd;
    while (::flock(fd, operation) != 0) {
      if (errno != EINTR) {
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? DosError::kLockViolation : DosErrorOf(err);
      }
    }
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      out = std::make_unique<HostLock>(fd);
      return DosError::kNone;
    }
    ::close(fd);
  }
}

bool DosFiles::SameFile(std::string_view a, std::string_view b) {
  const std::string first = HostPath(a);
  const std::string second = HostPath(b);
  struct stat one, other;
  if (first.empty() || second.empty() || ::stat(first.c_str(), &one) != 0 ||
      ::stat(second.c_str(), &other) != 0)
    return false;
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool DosFiles::IsHostFile(std::string_view name, const std::string& hostFile) {
  const std::string path = HostPath(name);
  if (path.empty() || hostFile.empty()) return false;
  struct stat one, other;
  const bool first = ::stat(path.c_str(), &one) == 0;
  const bool second = ::stat(hostFile.c_str(), &other) == 0;
  if (first && second) return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
  if (first || second) return false;
  // Neither made yet: the same directory, and the name in any letter case.
  struct stat dirOne, dirOther;
  return ::stat(DirectoryOf(path).c_str(), &dirOne) == 0 &&
         ::stat(DirectoryOf(hostFile).c_str(), &dirOther) == 0 &&
         dirOne.st_dev == dirOther.st_dev && dirOne.st_ino == dirOther.st_ino &&
         ::strcasecmp(path.substr(path.find_last_of('/') + 1).c_str(),
                      hostFile.substr(hostFile.find_last_of('/') + 1).c_str()) == 0;
}

DosError DosFiles::SelectDrive(int drive) {
  if (drive < 0 || drive >= kDrives || roots_[drive].empty()) return DosError::kInvalidDrive;
  currentDrive_ = drive;
  return DosError::kNone;
}

DosError DosFiles::CurrentDirectory(int drive, std::string& out) {
  if (drive < 0 || drive >= kDrives || roots_[drive].empty()) return DosError::kInvalidDrive;
  out = currentDirs_[drive];
  return DosError::kNone;
}

DosError DosFiles::ChangeDirectory(std::string_view path) {
  int drive = currentDrive_;
  if (path.size() >= 2 && path[1] == ':') {
    const char letter = static_cast<char>(path[0] & ~0x20);
    if (letter < 'A' || letter > 'Z') return DosError::kPathNotFound;
    drive = letter - 'A';
  }
  if (roots_[drive].empty()) return DosError::kInvalidDrive;
  const std::string host = HostPath(path);
  if (host.empty() || !IsDirectory(host)) return DosError::kPathNotFound;
  const std::string& root = roots_[drive];
  const std::string rest = root == "/" ? host : host.substr(root.size());
  currentDirs_[drive] = JoinDos(SplitDos(rest));
  return DosError::kNone;
}

std::string DosFiles::CurrentHostDirectory() { return HostPath("."); }

}  // namespace inkpost::platform
