#include "platform/linux/terminal_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

namespace inkpost::platform {
namespace {

constexpr char kDismiss = 'd';
// The watcher's descriptors, moved out of the way of everything it closes.
constexpr int kWatchPipe = 0;
constexpr int kWatchTerminal = 1;
constexpr int kFirstClosed = 2;
constexpr int kParkingFd = 10;
// Cancels an escape sequence the program may have been writing when it died.
constexpr char kCancel[] = "\x18";
// The watcher outlives the signals that end the program.
constexpr std::array<int, 5> kSignalsIgnored = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

[[noreturn]] void Watch(int pipeFd, int terminalFd, const termios& saved,
                        const std::string& leave) {
  const int parkedPipe = fcntl(pipeFd, F_DUPFD, kParkingFd);
  const int parkedTerminal = fcntl(terminalFd, F_DUPFD, kParkingFd);
  dup2(parkedPipe, kWatchPipe);
  dup2(parkedTerminal, kWatchTerminal);
  // Hold nothing else open: a caller's socket must close when the program dies.
  close_range(kFirstClosed, ~0U, 0);
  for (int sig : kSignalsIgnored) signal(sig, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  setsid();  // out of the program's process group, so a kill of the group spares it

  char byte = 0;
  ssize_t n;
  while ((n = read(kWatchPipe, &byte, 1)) < 0 && errno == EINTR) {
  }
  if (n == 1 && byte == kDismiss) _exit(0);
  tcsetattr(kWatchTerminal, TCSADRAIN, &saved);
  const std::string restore = kCancel + leave;
  if (write(kWatchTerminal, restore.data(), restore.size()) < 0) _exit(1);
  _exit(0);
}

}  // namespace

std::unique_ptr<TerminalGuard> TerminalGuard::Start(int terminalFd, const termios& saved,
                                                    std::string_view leaveSequence) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  const std::string leave(leaveSequence);
  const pid_t watcher = fork();
  if (watcher < 0) {
    close(fds[0]);
    close(fds[1]);
    return nullptr;
  }
  if (watcher == 0) {
    close(fds[1]);
    Watch(fds[0], terminalFd, saved, leave);
  }
  close(fds[0]);
  return std::unique_ptr<TerminalGuard>(new TerminalGuard(watcher, fds[1]));
}

TerminalGuard::~TerminalGuard() {
  // Should the byte not arrive, the watcher restores once more: harmless.
  const char byte = kDismiss;
  [[maybe_unused]] const ssize_t told = write(pipeFd_, &byte, 1);
  close(pipeFd_);
  while (waitpid(watcher_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace inkpost::platform
