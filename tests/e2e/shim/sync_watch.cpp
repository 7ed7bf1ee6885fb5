// Preloaded into a built binary by the end-to-end tests: writes a line for
// every commit to the disk and every rename the program makes, with the
// file's path, to the file INKPOST_SYNC_LOG names; and fails the commit of
// a file whose path ends in INKPOST_SYNC_FAIL (EIO), as a dying disk would.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

std::string PathOf(int fd) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  return n < 0 ? std::string("?") : std::string(path, static_cast<std::size_t>(n));
}

void Note(const std::string& line) {
  const char* log = getenv("INKPOST_SYNC_LOG");
  if (log == nullptr) return;
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string whole = line + "\n";
  if (write(fd, whole.data(), whole.size()) < 0) {
  }
  close(fd);
}

bool Fails(const std::string& path) {
  const char* end = getenv("INKPOST_SYNC_FAIL");
  if (end == nullptr || *end == '\0') return false;
  const std::size_t n = strlen(end);
  return path.size() >= n && path.compare(path.size() - n, n, end) == 0;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int Commit(const char* what, int fd, int (*real)(int)) {
  const std::string path = PathOf(fd);
  if (Fails(path)) {
    Note(std::string(what) + " " + path + " failed");
    errno = EIO;
    return -1;
  }
  const int rc = real(fd);
  Note(std::string(what) + " " + path);
  return rc;
}

std::string Absolute(const char* path) {
  if (path[0] == '/') return path;
  char cwd[4096];
  return std::string(getcwd(cwd, sizeof cwd) ? cwd : "?") + "/" + path;
}

}  // namespace

extern "C" {

int fdatasync(int fd) {
  static auto real = Next<int (*)(int)>("fdatasync");
  return Commit("fdatasync", fd, real);
}

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  return Commit("fsync", fd, real);
}

int rename(const char* from, const char* to) {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  const int rc = real(from, to);
  if (rc == 0) Note("rename " + Absolute(from) + " " + Absolute(to));
  return rc;
}

int renameat2(int olddirfd, const char* from, int newdirfd, const char* to, unsigned flags) {
  static auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  const int rc = real(olddirfd, from, newdirfd, to, flags);
  if (rc == 0) Note("rename " + Absolute(from) + " " + Absolute(to));
  return rc;
}
}
