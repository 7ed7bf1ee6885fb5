// A caller's terminal that speaks UTF-8 on a line that carries code page
// 437: the door's bytes go out as UTF-8 (ASCII and every control byte as
// they are, so line ends and escape sequences pass; 0x80-0xFF as their
// characters), and the caller's UTF-8 comes in as code page 437 (curly
// quotes and dashes as their plain forms). Any other character that code
// page 437 lacks is "?", and a malformed sequence is dropped whole: never
// stored as pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/utf8_decoder.h"

namespace inkpost::platform {

class Utf8Filter {
 public:
  static void Send(std::uint8_t byte, std::string& out) { out += Encoded(byte); }
  // A byte's UTF-8 form, worked out once for all 256.
  static std::string_view Encoded(std::uint8_t byte);
  // The bytes' forms appended to out while out is shorter than limit;
  // returns how many bytes were taken.
  static std::size_t SendRun(const std::uint8_t* data, std::size_t size, std::string& out,
                             std::size_t limit);
  // One byte from the caller; a whole character appends its CP437 byte to out.
  void Receive(std::uint8_t byte, std::string& out);
  // Whether a character has begun and waits for the rest.
  bool Begun() const { return decoder_.held() > 0; }

 private:
  Utf8Decoder decoder_;
};

}  // namespace inkpost::platform
