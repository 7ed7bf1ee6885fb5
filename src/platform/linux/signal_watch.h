// The signals the program answers, read from a signalfd at its idle points
// instead of in handlers, so no state is shared with a handler:
// SIGTERM and SIGHUP (the BBS ends the door, or the terminal hung up) ask
// for the end; SIGWINCH says the sysop's terminal changed size. SIGPIPE is
// ignored (a broken line shows as EPIPE), and so is SIGINT: Ctrl-C and
// Ctrl-Break do nothing to the door.
#pragma once

namespace inkpost::platform {

class SignalWatch {
 public:
  struct Pending {
    bool terminate = false;  // SIGTERM
    bool hangUp = false;     // SIGHUP
    bool resized = false;
  };

  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The descriptor that becomes readable when a signal waits; -1 if there is none.
  int fd() const { return fd_; }
  // Takes the waiting signals without blocking.
  Pending Take();
  // In a child about to run another program: the signal state it would have
  // had without us.
  static void ResetForChild();

 private:
  int fd_;
};

}  // namespace inkpost::platform
