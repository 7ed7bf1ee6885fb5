#include "support/hand_bytes.h"

namespace inkpost::testing {

std::string Le16(std::uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Pad(const std::string& text, std::size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

std::string HandLine(const std::string& text) { return Pad(text, 60); }

std::string HandMessage(std::uint16_t date, std::uint16_t time, std::int16_t number,
                        const std::string& headline, const std::string& text) {
  return Le16(date) + Le16(time) + Le16(static_cast<std::uint16_t>(number)) + Pad(headline, 30) +
         Le16(static_cast<std::uint16_t>(text.size())) + text;
}

}  // namespace inkpost::testing
