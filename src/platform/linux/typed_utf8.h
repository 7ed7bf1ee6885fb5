// What a caller types, on a line that carries code page 437 to a terminal
// that may be UTF-8: a BBS of today translates the door's CP437 for a UTF-8
// caller but passes what the caller types through as it is, and nothing
// tells the door which the caller's terminal speaks. So a run of bytes that
// is a well-formed UTF-8 sequence of two or more bytes is taken as that
// character when CP437 has it (its CP437 byte, a curly quote or dash its
// plain form). A two-byte one CP437 lacks is a CP437 caller's two
// characters, kept as they are (CD BB, U+037B, is ═╗); a longer one is a
// UTF-8 caller's € or emoji, stored as "?". Every other byte is taken as
// CP437 as it stands: a CP437 caller's "é" (130) is a lone continuation
// byte and stays 130.
//
// The lead byte of a sequence is held until the byte after it shows whether
// the sequence goes on; Release gives what is held as CP437 when nothing
// follows in time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/utf8_decoder.h"

namespace inkpost::platform {

class TypedUtf8 {
 public:
  // The most bytes held, and so the most one Receive may add beyond its byte.
  static constexpr std::size_t kMostHeld = Utf8Decoder::kLongest - 1;

  void Receive(std::uint8_t byte, std::string& out);
  void Release(std::string& out);
  std::size_t held() const { return decoder_.held(); }

 private:
  Utf8Decoder decoder_;
};

}  // namespace inkpost::platform
