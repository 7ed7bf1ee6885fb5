#include "platform/linux/signal_watch.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>

namespace inkpost::platform {
namespace {

constexpr std::array<int, 3> kWatched = {SIGTERM, SIGHUP, SIGWINCH};
constexpr std::array<int, 2> kIgnored = {SIGPIPE, SIGINT};

sigset_t WatchedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kWatched) sigaddset(&set, sig);
  return set;
}

}  // namespace

SignalWatch::SignalWatch() {
  for (int sig : kIgnored) signal(sig, SIG_IGN);
  const sigset_t set = WatchedSet();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

SignalWatch::~SignalWatch() {
  if (fd_ >= 0) close(fd_);
  const sigset_t set = WatchedSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  for (int sig : kIgnored) signal(sig, SIG_DFL);
}

SignalWatch::Pending SignalWatch::Take() {
  Pending pending;
  if (fd_ < 0) return pending;
  signalfd_siginfo info;
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    const int signal = static_cast<int>(info.ssi_signo);
    if (signal == SIGWINCH) {
      pending.resized = true;
    } else if (signal == SIGHUP) {
      pending.hangUp = true;
    } else {
      pending.terminate = true;
    }
  }
  return pending;
}

void SignalWatch::ResetForChild() {
  for (int sig : kIgnored) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace inkpost::platform
