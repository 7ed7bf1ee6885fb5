// Text between the sysop's terminal and the board's files: typed text may be
// UTF-8 (today's terminals) or already code page 437; the files hold CP437.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkpost::setup {

// The code points of valid UTF-8 (no overlong forms, no surrogates), or nothing.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text);

// The CP437 bytes of typed text. Valid UTF-8 is translated; anything else is
// taken as CP437 as it stands. Empty error when it could be translated, else
// why not (a character that CP437 lacks).
std::string ToCp437(std::string_view typed, std::string& error);

// Whether the CP437 text holds a control byte (0-31 or 127), which no field
// or message line may hold.
bool HasControlByte(std::string_view cp437);

// "U+2603", for messages.
std::string CodePointName(char32_t codePoint);

// The UTF-8 form of CP437 text, for the sysop's terminal and for export.
std::string ToUtf8(std::string_view cp437);

// Text from a board file as the sysop's terminal is to show it: UTF-8, each
// control byte as ?, so no escape sequence in a file reaches the terminal.
std::string Shown(std::string_view cp437);

}  // namespace inkpost::setup
