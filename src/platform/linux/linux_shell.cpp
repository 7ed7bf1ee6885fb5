#include "platform/linux/linux_shell.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/signal_watch.h"

namespace inkpost::platform {
namespace {

constexpr int kFirstInherited = 3;  // after stdin, stdout, stderr
constexpr int kExecFailed = 127;
constexpr int kNotRun = -1;

// /dev/tty in the shell (sudo, ssh, passwd) must be the sysop's terminal,
// never the door's controlling terminal, which may be the caller's line: the
// shell gets a session of its own, with the sysop's terminal as its
// controlling terminal when it can have it (else none). Where the sysop's
// terminal already is the door's controlling terminal, the shell stays in
// the door's session and takes the terminal's foreground from there.
void OwnSession(int terminalFd) {
  if (tcgetsid(terminalFd) == getsid(0)) return;
  setsid();
  if (isatty(terminalFd)) ioctl(terminalFd, TIOCSCTTY, 0);
}

[[noreturn]] void RunShell(int terminalFd, const std::string& program, const std::string& dir) {
  SignalWatch::ResetForChild();
  OwnSession(terminalFd);
  // Failing that, the shell starts where the door is.
  [[maybe_unused]] const int moved = chdir(dir.c_str());
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) dup2(terminalFd, fd);
  // Nothing of the door (the caller's line) goes into the shell.
  close_range(kFirstInherited, ~0U, 0);
  execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  _exit(kExecFailed);
}

// An interactive shell takes the terminal's foreground for its own jobs;
// take it back so that the door can read its keys again.
void TakeForeground(int terminalFd) {
  if (tcgetpgrp(terminalFd) < 0) return;  // not our controlling terminal
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigset_t old;
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetpgrp(terminalFd, getpgrp());
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

int LinuxShell::RunInteractive(const std::string& hostDirectory) {
  if (!terminal_) return kNotRun;
  if (refuse_ && refuse_()) return kRefused;
  terminal_->Suspend();
  const pid_t child = fork();
  if (child == 0) RunShell(terminal_->fd(), program_, hostDirectory);
  int status = 0;
  int result = kNotRun;
  if (child > 0) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result = WEXITSTATUS(status);
  }
  TakeForeground(terminal_->fd());
  terminal_->Resume();
  if (afterwards_) afterwards_();
  return result;
}

}  // namespace inkpost::platform
