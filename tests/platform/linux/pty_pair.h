// A pseudo-terminal for tests of the sysop's terminal: the test holds the
// master side (what a terminal emulator would), the code under test opens
// the slave by its path.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace inkpost::platform::testing {

class PtyPair {
 public:
  // Bounds the wait for bytes that are due, so a fault fails instead of
  // hanging; generous, as a loaded machine may be slow to deliver them.
  static constexpr int kPatienceMs = 20000;

  PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      slavePath_ = ptsname(master_);
    }
  }
  ~PtyPair() {
    if (master_ >= 0) close(master_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return !slavePath_.empty(); }
  const std::string& slavePath() const { return slavePath_; }

  // Keys typed on the terminal.
  void Type(std::string_view bytes) const {
    [[maybe_unused]] const ssize_t n = write(master_, bytes.data(), bytes.size());
  }

  // Everything the terminal has shown so far, read until `needle` appears
  // (or the patience runs out); kept for later calls.
  bool WaitFor(std::string_view needle, int patienceMs = kPatienceMs) {
    while (received_.find(needle) == std::string::npos) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, patienceMs) <= 0) return false;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  const std::string& received() const { return received_; }
  void Forget() { received_.clear(); }

  // The slave's current settings, as a program on it would find them.
  termios Settings() const {
    termios settings{};
    const int fd = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      tcgetattr(fd, &settings);
      close(fd);
    }
    return settings;
  }

 private:
  int master_ = -1;
  std::string slavePath_;
  std::string received_;
};

}  // namespace inkpost::platform::testing
