// Bytes of the board's files laid out by hand, field by field, so that a
// test never checks a codec against itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace inkpost::testing {

// A 16-bit value, low byte first.
std::string Le16(std::uint16_t value);
// Left-aligned in width bytes: padded with blanks, or cut.
std::string Pad(const std::string& text, std::size_t width);
// A 60-byte stored line: the text padded with blanks.
std::string HandLine(const std::string& text);
// A QUARV.WP message: the 38-byte header and its stored text.
std::string HandMessage(std::uint16_t date, std::uint16_t time, std::int16_t number,
                        const std::string& headline, const std::string& text);

}  // namespace inkpost::testing
