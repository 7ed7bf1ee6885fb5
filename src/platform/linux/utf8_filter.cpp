#include "platform/linux/utf8_filter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/cp437.h"

namespace inkpost::platform {

namespace {

constexpr std::uint8_t kAsciiEnd = 0x80;

}  // namespace

std::string_view Utf8Filter::Encoded(std::uint8_t byte) {
  static const std::array<std::string, 256> kForms = [] {
    std::array<std::string, 256> forms;
    for (int b = 0; b < 256; ++b) {
      if (b < kAsciiEnd) {
        forms[b] = std::string(1, static_cast<char>(b));  // also the controls and DEL
      } else {
        AppendUtf8(forms[b], Cp437ToUnicode(static_cast<std::uint8_t>(b)));
      }
    }
    return forms;
  }();
  return kForms[byte];
}

std::size_t Utf8Filter::SendRun(const std::uint8_t* data, std::size_t size, std::string& out,
                                std::size_t limit) {
  // Each form copied as four bytes, whatever its length (at most three).
  constexpr std::size_t kCopy = 4;
  struct Form {
    std::array<char, kCopy> bytes{};
    std::uint32_t size = 0;
  };
  static const std::array<Form, 256> kTable = [] {
    std::array<Form, 256> table;
    for (int b = 0; b < 256; ++b) {
      const std::string_view form = Encoded(static_cast<std::uint8_t>(b));
      std::copy(form.begin(), form.end(), table[b].bytes.begin());
      table[b].size = static_cast<std::uint32_t>(form.size());
    }
    return table;
  }();
  std::size_t used = out.size();
  if (used >= limit || size == 0) return 0;
  out.resize(used + std::min(size, limit - used) * (kCopy - 1) + kCopy);
  char* const to = out.data();
  std::size_t taken = 0;
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (taken < size && used < limit) {
    // Eight ASCII bytes at a time are their own form.
    std::uint64_t word;
    if (taken + kWord <= size && used + kWord <= limit &&
        (std::memcpy(&word, data + taken, kWord), (word & kHighBits) == 0)) {
      std::memcpy(to + used, &word, kWord);
      taken += kWord;
      used += kWord;
      continue;
    }
    const Form& f = kTable[data[taken++]];
    std::memcpy(to + used, f.bytes.data(), kCopy);
    used += f.size;
  }
  out.resize(used);
  return taken;
}

void Utf8Filter::Receive(std::uint8_t byte, std::string& out) {
  decoder_.Take(byte, [&out](const Utf8Decoder::Piece& piece) {
    if (!piece.character) return;  // a malformed sequence, dropped whole
    // A character CP437 lacks is stored as "?", as the set-up tool stores it.
    const std::optional<std::uint8_t> cp437 = TypedToCp437(piece.codePoint);
    out += cp437 ? static_cast<char>(*cp437) : '?';
  });
}

}  // namespace inkpost::platform
