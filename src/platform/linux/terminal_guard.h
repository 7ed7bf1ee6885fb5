// Puts the sysop's terminal back however the program ends. A small watcher
// process holds a copy of the terminal and of its saved settings and waits
// on a pipe; when the program dies without dismissing it (a crash, an abort,
// SIGKILL), the pipe closes and the watcher restores the settings and the
// main screen. This needs no state in a signal handler and covers signals
// that no handler can catch.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <memory>
#include <string_view>

namespace inkpost::platform {

class TerminalGuard {
 public:
  // Null when no watcher could be started (the terminal is then restored
  // only on an orderly exit).
  static std::unique_ptr<TerminalGuard> Start(int terminalFd, const termios& saved,
                                              std::string_view leaveSequence);
  // Tells the watcher that the terminal is already restored, and lets it go.
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

 private:
  TerminalGuard(pid_t watcher, int pipeFd) : watcher_(watcher), pipeFd_(pipeFd) {}
  pid_t watcher_;
  int pipeFd_;
};

}  // namespace inkpost::platform
