#include "setup/news_text.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/utf8_decoder.h"

namespace inkpost::setup {

namespace {

constexpr char32_t kLineFeed = U'\n';
constexpr char kUnmapped = '?';

// The one plain form longer than a character, which typed text cannot take.
constexpr char32_t kEllipsis = U'\u2026';
constexpr std::string_view kThreeDots = "...";

// Read as the door reads what a caller types: each well-formed UTF-8
// sequence is its character and every other byte a CP437 character, so one
// stray CP437 byte in a UTF-8 text spoils nothing around it.
std::vector<char32_t> CharactersOf(std::string_view typed) {
  std::vector<char32_t> out;
  const auto take = [&out](const platform::Utf8Decoder::Piece& piece) {
    if (piece.character) {
      out.push_back(piece.codePoint);
      return;
    }
    for (const std::uint8_t byte : piece.bytes) out.push_back(platform::Cp437ToUnicode(byte));
  };
  platform::Utf8Decoder decoder;
  for (const char c : typed) decoder.Take(static_cast<std::uint8_t>(c), take);
  decoder.Finish(take);
  return out;
}

}  // namespace

std::string NewsTextToCp437(std::string_view typed, std::vector<UnmappedCharacter>& unmapped) {
  unmapped.clear();
  std::string out;
  int line = 1, column = 0;
  for (const char32_t cp : CharactersOf(typed)) {
    ++column;
    if (cp == kLineFeed) {
      out += '\n';
      ++line;
      column = 0;
    } else if (cp == kEllipsis) {
      out += kThreeDots;
    } else if (const std::optional<std::uint8_t> byte = platform::TypedToCp437(cp)) {
      out += static_cast<char>(*byte);
    } else {
      out += kUnmapped;
      unmapped.push_back({line, column, cp});
    }
  }
  return out;
}

}  // namespace inkpost::setup
