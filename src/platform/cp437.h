// Code page 437, the PC's character set, as Unicode: the glyphs the PC's
// video adapter draws for each byte, including the control range (0x01 is
// a smiling face, 0x18 an up arrow), so a cell shows as it would on the PC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace inkpost::platform {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The byte whose glyph is the code point, if code page 437 has one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace inkpost::platform
