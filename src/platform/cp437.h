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
// A typographic character as the plain one that stands for it in typed or
// pasted text: curly quotes, dashes and the minus sign, no-break spaces.
std::optional<char> PlainForm(char32_t codePoint);
// The byte a typed character is kept as: its plain form first (a no-break
// space is a blank, since stored text keeps byte 255 for blank lines), else
// the byte of its glyph.
std::optional<std::uint8_t> TypedToCp437(char32_t codePoint);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace inkpost::platform
