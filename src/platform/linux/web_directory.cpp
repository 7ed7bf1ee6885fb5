#include "platform/linux/web_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace inkpost::platform {

namespace {

constexpr mode_t kDirectoryMode = 0755;
constexpr mode_t kFileMode = 0644;  // for the web server to read, whatever the umask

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

// The directory and its missing parents; 0 or the errno of the first that
// could not be made.
int MakeDirectories(const std::string& path) {
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!part.empty() && part.back() != '/') {
      if (mkdir(part.c_str(), kDirectoryMode) == 0)
        chmod(part.c_str(), kDirectoryMode);  // the umask took bits the web server needs
      else if (errno != EEXIST)
        return errno;
    }
    if (end == std::string::npos) break;
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// ".NAME.PID.new": the working file of a refresh.
bool IsWorkingName(const char* name) {
  const std::string n(name);
  constexpr std::string_view kEnd = ".new";
  if (n.size() < 3 + kEnd.size() || n[0] != '.' || !n.ends_with(kEnd)) return false;
  const std::size_t stop = n.size() - kEnd.size();
  const std::size_t dot = n.rfind('.', stop - 1);
  if (dot == 0 || dot == std::string::npos || dot + 1 == stop) return false;
  for (std::size_t i = dot + 1; i < stop; ++i)
    if (n[i] < '0' || n[i] > '9') return false;
  return true;
}

class DirectoryTurn : public HostDirectory::Turn {
 public:
  explicit DirectoryTurn(int fd) : fd_(fd) {}
  ~DirectoryTurn() override { close(fd_); }  // and the lock goes with it

 private:
  int fd_;
};

// A file that cannot be made or filled for a reason of the directory's, which
// every file of the refresh meets alike.
bool IsDirectoryFault(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT;
}

}  // namespace

WebDirectory::WebDirectory(std::string path, std::string baseUrl)
    : path_(std::move(path)), baseUrl_(std::move(baseUrl)) {
  if (!baseUrl_.empty() && baseUrl_.back() != '/') baseUrl_ += '/';
}

std::unique_ptr<HostDirectory::Turn> WebDirectory::TakeTurn(std::string& problem) {
  if (const int error = MakeDirectories(path_)) {
    problem = "cannot make the directory " + path_ + ": " + std::strerror(error);
    return nullptr;
  }
  const int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    problem = "cannot open the directory " + path_ + ": " + std::strerror(errno);
    return nullptr;
  }
  int rc;
  do rc = flock(fd, LOCK_EX);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    problem = "cannot lock the directory " + path_ + ": " + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  // Every refresh writes in its turn: a working file seen now is one that a
  // killed refresh left.
  if (const int listing = dup(fd); listing >= 0) {
    if (DIR* dir = fdopendir(listing)) {
      while (const dirent* e = readdir(dir))
        if (IsWorkingName(e->d_name)) unlinkat(fd, e->d_name, 0);
      closedir(dir);
    } else {
      close(listing);
    }
  }
  return std::make_unique<DirectoryTurn>(fd);
}

bool WebDirectory::Put(std::string_view name, std::string_view bytes, std::string& problem) {
  const std::string target = path_ + "/" + std::string(name);
  // Each process its own working name: nodes refreshing at once never write
  // into one file, and the last rename wins whole.
  const std::string working =
      path_ + "/." + std::string(name) + "." + std::to_string(getpid()) + ".new";
  auto failed = [&](const std::string& what, int error) {
    problem = "cannot " + (IsDirectoryFault(error) ? "write " + path_ : what) + ": " +
              std::strerror(error);
    unlink(working.c_str());
    return false;
  };
  if (const int error = MakeDirectories(path_)) return failed("make the directory " + path_, error);
  // A working file of this name was left by a process of the same number that died.
  unlink(working.c_str());
  const int fd =
      open(working.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
  if (fd < 0) return failed("write " + working, errno);
  bool written = fchmod(fd, kFileMode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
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

bool WebDirectory::Has(std::string_view name) {
  struct stat st {};
  return lstat((path_ + "/" + std::string(name)).c_str(), &st) == 0;
}

}  // namespace inkpost::platform
