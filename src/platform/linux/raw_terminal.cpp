#include "platform/linux/raw_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace inkpost::platform {
namespace {

constexpr char kEnterSequence[] = "\x1b[?1049h";
constexpr char kLeaveSequence[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr std::size_t kReadChunk = 256;
// How long leaving raw mode waits for a terminal that is behind: the door
// ends, or starts a shell, even when nobody reads the terminal.
constexpr int kLeaveDrainMs = 500;

long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  constexpr long long kMsPerSecond = 1000;
  constexpr long kNsPerMs = 1000000;
  return now.tv_sec * kMsPerSecond + now.tv_nsec / kNsPerMs;
}

}  // namespace

std::unique_ptr<RawTerminal> RawTerminal::Open(const std::string& path) {
  // Blocking descriptor (a shell later shares it), read only after poll says so.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios saved{};
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) {
    close(fd);
    return nullptr;
  }
  // Writes go through a description of their own, so O_NONBLOCK reaches no shell.
  const int out = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (out < 0) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<RawTerminal> terminal(new RawTerminal(fd, out, saved));
  terminal->EnterRaw();
  return terminal;
}

RawTerminal::~RawTerminal() {
  Suspend();
  close(out_);
  close(fd_);
}

std::string_view RawTerminal::LeaveSequence() { return kLeaveSequence; }

void RawTerminal::EnterRaw() {
  termios raw = saved_;
  cfmakeraw(&raw);  // also clears ISIG: Ctrl-C is a key, not a signal
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSAFLUSH, &raw);
  Write(kEnterSequence);
  suspended_ = false;
}

void RawTerminal::Suspend() {
  if (suspended_) return;
  // Settings first: once the main screen is back, what is typed is for the shell.
  // A terminal still behind would hold TCSADRAIN for as long as nobody reads it.
  tcsetattr(fd_, Drain(kLeaveDrainMs) ? TCSADRAIN : TCSANOW, &saved_);
  Write(kLeaveSequence);
  Drain(kLeaveDrainMs);
  // What did not go now is for the raw screen: the shell's screen does not get it.
  pending_.clear();
  suspended_ = true;
}

void RawTerminal::Resume() {
  if (suspended_) EnterRaw();
}

bool RawTerminal::Write(std::string_view bytes) {
  pending_.append(bytes);
  return Pump();
}

bool RawTerminal::Pump() {
  if (full_ && !pending_.empty()) return true;
  std::size_t written = 0;
  bool alive = true;
  full_ = false;
  while (written < pending_.size()) {
    const std::size_t want = pending_.size() - written;
    const ssize_t n = write(out_, pending_.data() + written, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      full_ = true;
      break;
    }
    if (n <= 0) {
      alive = false;
      break;
    }
    written += static_cast<std::size_t>(n);
    // A short write means the terminal is full: asking again would only be refused.
    if (static_cast<std::size_t>(n) < want) {
      full_ = true;
      break;
    }
  }
  pending_.erase(0, written);
  return alive;
}

bool RawTerminal::Drain(int milliseconds) {
  // A terminal that keeps taking bytes is being read, if slowly (a loaded
  // machine): the wait runs from its last progress, within a hard bound.
  constexpr int kMostStalls = 6;
  const long long last = NowMs() + static_cast<long long>(milliseconds) * kMostStalls;
  long long deadline = NowMs() + milliseconds;
  while (Behind()) {
    const long long left = std::min(deadline, last) - NowMs();
    if (left <= 0) return false;
    pollfd ready{out_, POLLOUT, 0};
    const int n = poll(&ready, 1, static_cast<int>(left));
    if (n < 0 && errno != EINTR) return false;
    if (n <= 0) continue;
    const std::size_t before = pending_.size();
    Writable();
    if ((ready.revents & (POLLERR | POLLHUP | POLLNVAL)) || !Pump()) return false;
    if (pending_.size() < before) deadline = NowMs() + milliseconds;
  }
  return true;
}

bool RawTerminal::Read(std::string& out) {
  pollfd ready{fd_, POLLIN, 0};
  while (poll(&ready, 1, 0) > 0) {
    if (!(ready.revents & POLLIN)) return (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
    char buffer[kReadChunk];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;  // end of file or EIO: hung up
    out.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof buffer) break;
  }
  return true;
}

TerminalSize RawTerminal::Size() const {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {};
  return {size.ws_row, size.ws_col};
}

}  // namespace inkpost::platform
