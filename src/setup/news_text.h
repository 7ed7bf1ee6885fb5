// News text from scripts, mail and word processors, into code page 437: the
// typographic forms a word processor puts in (curly quotes, dashes, the
// ellipsis, no-break spaces) become their plain forms, and any other
// character that CP437 lacks becomes '?', each one listed with where it
// stood, so that one em dash no longer costs the whole message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace inkpost::setup {

struct UnmappedCharacter {
  int line;    // from 1, by line feeds
  int column;  // from 1, in characters of that line as given
  char32_t codePoint;
};

// UTF-8 and CP437 alike, mixed too: a byte outside a well-formed UTF-8
// sequence is the CP437 character it stands for.
std::string NewsTextToCp437(std::string_view typed, std::vector<UnmappedCharacter>& unmapped);

}  // namespace inkpost::setup
