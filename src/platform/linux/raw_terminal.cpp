#include "platform/linux/raw_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace inkpost::platform {
namespace {

constexpr char kEnterSequence[] = "\x1b[?1049h";
constexpr char kLeaveSequence[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr std::size_t kReadChunk = 256;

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
  std::unique_ptr<RawTerminal> terminal(new RawTerminal(fd, saved));
  terminal->EnterRaw();
  return terminal;
}

RawTerminal::~RawTerminal() {
  Suspend();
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
  tcsetattr(fd_, TCSADRAIN, &saved_);
  Write(kLeaveSequence);
  suspended_ = true;
}

void RawTerminal::Resume() {
  if (suspended_) EnterRaw();
}

bool RawTerminal::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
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
