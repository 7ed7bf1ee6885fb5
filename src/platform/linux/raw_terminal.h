// The sysop's terminal in raw mode: every key reaches us as bytes (no line
// editing, no echo, no signals from Ctrl-C or Ctrl-Z, no flow control), on
// the alternate screen. The terminal's own settings come back when the
// object goes, while a shell runs, and (through TerminalGuard) when the
// program dies.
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

  // Writes all of it (retrying partial writes); false when the terminal is gone.
  bool Write(std::string_view bytes);
  // Appends what is ready without waiting. False when the terminal hung up.
  bool Read(std::string& out);
  TerminalSize Size() const;

  // Back to the terminal's own settings and main screen (for a shell), and again raw.
  void Suspend();
  void Resume();

 private:
  RawTerminal(int fd, const termios& saved) : fd_(fd), saved_(saved) {}
  void EnterRaw();

  int fd_;
  termios saved_;
  bool suspended_ = false;
};

}  // namespace inkpost::platform
