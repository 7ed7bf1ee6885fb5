#include "platform/linux/utf8_filter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/cp437.h"

namespace inkpost::platform {

namespace {

constexpr std::uint8_t kAsciiEnd = 0x80;
constexpr std::uint8_t kContinuationMask = 0xC0, kContinuation = 0x80;
constexpr std::uint8_t kContinuationBits = 0x3F;
constexpr int kBitsPerContinuation = 6;
constexpr char32_t kSurrogateFirst = 0xD800, kSurrogateLast = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

struct Lead {
  std::uint8_t mask;   // the bits that mark the length
  std::uint8_t value;  // what they must be
  int continuations;
  char32_t smallest;  // shorter forms are overlong
};
constexpr Lead kLeads[] = {
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
};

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
  if ((byte & kContinuationMask) == kContinuation) {
    if (missing_ == 0) return;  // a stray continuation
    codePoint_ = (codePoint_ << kBitsPerContinuation) | (byte & kContinuationBits);
    if (--missing_ > 0) return;
    const bool valid = codePoint_ >= smallest_ && codePoint_ <= kLastCodePoint &&
                       (codePoint_ < kSurrogateFirst || codePoint_ > kSurrogateLast);
    if (!valid) return;
    // A character CP437 lacks is stored as "?", as the set-up tool stores it.
    const std::optional<std::uint8_t> cp437 = TypedToCp437(codePoint_);
    out += cp437 ? static_cast<char>(*cp437) : '?';
    return;
  }
  missing_ = 0;  // whatever was begun is cut short
  if (byte < kAsciiEnd) {
    out += static_cast<char>(byte);
    return;
  }
  for (const Lead& lead : kLeads) {
    if ((byte & lead.mask) == lead.value) {
      codePoint_ = byte & static_cast<std::uint8_t>(~lead.mask);
      missing_ = lead.continuations;
      smallest_ = lead.smallest;
      return;
    }
  }
  // 0xF8-0xFF never start a character.
}

}  // namespace inkpost::platform
