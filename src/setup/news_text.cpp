#include "setup/news_text.h"

#include <optional>

#include "platform/cp437.h"
#include "setup/user_text.h"

namespace inkpost::setup {

namespace {

constexpr char32_t kLineFeed = U'\n';
constexpr char kUnmapped = '?';
constexpr unsigned char kFirstNonAscii = 0x80;

// The one plain form longer than a character, which typed text cannot take.
constexpr char32_t kEllipsis = U'\u2026';
constexpr std::string_view kThreeDots = "...";

std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 1;
}

// Read as the door reads what a caller types: each well-formed UTF-8
// sequence is its character and every other byte a CP437 character, so one
// stray CP437 byte in a UTF-8 text spoils nothing around it.
std::vector<char32_t> CharactersOf(std::string_view typed) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < typed.size();) {
    const auto lead = static_cast<unsigned char>(typed[i]);
    const std::size_t length = SequenceLength(lead);
    if (length > 1 && i + length <= typed.size()) {
      if (const auto one = DecodeUtf8(typed.substr(i, length))) {
        out.push_back(one->front());
        i += length;
        continue;
      }
    }
    out.push_back(lead < kFirstNonAscii ? lead : platform::Cp437ToUnicode(lead));
    ++i;
  }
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
