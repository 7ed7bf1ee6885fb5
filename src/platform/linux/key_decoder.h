// The sysop terminal's key presses as PC BIOS key words (scan code in the
// high byte, character in the low byte). The escape sequences of the
// terminal (xterm, tmux, the Linux console, whatever TERM names) are left to
// libtermkey; this class only feeds it bytes and maps its keys to the PC's.
// Departures on purpose: keys with Alt, and characters that code page 437
// has no glyph for, are dropped; printable characters carry scan code 0;
// cursor keys ignore Shift and Ctrl. Function keys above F12 are read as
// xterm numbers them (F13-F24 Shift, F25-F36 Ctrl, F37-F48 Ctrl-Shift,
// F49-F60 Alt), which is how xterm's and tmux's terminfo name them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct TermKey TermKey;

namespace inkpost::platform {

struct TermKeyLibrary;

class KeyDecoder {
 public:
  // term: the terminal type, as in TERM (unknown types still decode the
  // common ANSI sequences).
  explicit KeyDecoder(const std::string& term);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Bytes read from the terminal at a moment (milliseconds on a steady
  // clock); the keys they complete are appended to keys.
  void Push(std::string_view bytes, long long nowMs, std::vector<std::uint16_t>& keys);
  // A sequence left incomplete (a lone Esc) counts as the keys it is on its
  // own once the escape wait has passed since its last byte.
  void Expire(long long nowMs, std::vector<std::uint16_t>& keys);
  // Milliseconds until Expire would act, or -1 when nothing is incomplete.
  int MillisecondsToExpiry(long long nowMs) const;
  int escapeWaitMs() const { return escapeWaitMs_; }
  // Why no key is ever decoded (libtermkey could not be loaded); empty when it was.
  const std::string& problem() const { return problem_; }

 private:
  // Appends the complete keys; true when an incomplete sequence is left.
  bool Drain(std::vector<std::uint16_t>& keys);

  std::string problem_;
  const TermKeyLibrary* lib_;
  TermKey* termkey_;
  int escapeWaitMs_;
  std::optional<long long> partialSince_;
  std::string heldBack_;
};

}  // namespace inkpost::platform
