// The sysop's terminal in raw mode: every key reaches us as bytes (no line
// editing, no echo, no signals from Ctrl-C or Ctrl-Z, no flow control), on
// the alternate screen. The terminal's own settings come back when the
// object goes, while a shell runs, and (through TerminalGuard) when the
// program dies.
//
// Output never holds the door up: what the terminal does not take at once
// waits in a queue, written as it drains, so a terminal nobody reads costs
// the caller nothing.
#pragma once

#include <termios.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/renderer.h"

namespace inkpost::platform {

class RawTerminal {
 public:
  // Null when the path cannot be opened as a terminal.
  static std::unique_ptr<RawTerminal> Open(const std::string& path);
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  int fd() const { return fd_; }
  const termios& savedSettings() const { return saved_; }
  // What leaving raw mode writes: colours reset, cursor shown, main screen.
  static std::string_view LeaveSequence();

  // Queues the bytes and writes what the terminal takes now, without
  // waiting; false when the terminal is gone.
  bool Write(std::string_view bytes);
  // Writes more of the queue, without waiting; false when the terminal is
  // gone. A terminal that took no more at the last try is not asked again
  // until Writable says a wait saw room.
  bool Pump();
  void Writable() { full_ = false; }
  // Output is still queued: the terminal is behind.
  bool Behind() const { return !pending_.empty(); }
  // Waits for the queue to go out, at most the given time past the terminal's
  // last progress (and a few times that in all); gives whether it went.
  bool Drain(int milliseconds);
  // Appends what is ready without waiting. False when the terminal hung up.
  bool Read(std::string& out);
  TerminalSize Size() const;

  // Back to the terminal's own settings and main screen (for a shell), and again raw.
  void Suspend();
  void Resume();

 private:
  RawTerminal(int fd, int out, const termios& saved) : fd_(fd), out_(out), saved_(saved) {}
  void EnterRaw();

  int fd_;
  int out_;  // the same terminal, opened again to write without blocking
  std::string pending_;
  bool full_ = false;
  termios saved_;
  bool suspended_ = false;
};

}  // namespace inkpost::platform
