#include "platform/linux/typed_utf8.h"

#include <optional>

#include "platform/cp437.h"

namespace inkpost::platform {

namespace {

constexpr std::uint8_t kContinuationFirst = 0x80, kContinuationLast = 0xBF;
constexpr std::uint8_t kContinuationBits = 0x3F;
constexpr int kBitsPerContinuation = 6;
constexpr char kLacked = '?';

// The well-formed sequences, by lead byte: how long, and the range of the
// byte after the lead, which rules out overlong forms, surrogates and code
// points past U+10FFFF.
struct Lead {
  std::uint8_t first, last;  // lead bytes
  std::size_t length;
  std::uint8_t secondFirst, secondLast;
  std::uint8_t valueMask;  // the lead's bits of the code point
};
constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF, 0x1F}, {0xE0, 0xE0, 3, 0xA0, 0xBF, 0x0F},
    {0xE1, 0xEC, 3, 0x80, 0xBF, 0x0F}, {0xED, 0xED, 3, 0x80, 0x9F, 0x0F},
    {0xEE, 0xEF, 3, 0x80, 0xBF, 0x0F}, {0xF0, 0xF0, 4, 0x90, 0xBF, 0x07},
    {0xF1, 0xF3, 4, 0x80, 0xBF, 0x07}, {0xF4, 0xF4, 4, 0x80, 0x8F, 0x07},
};

const Lead* LeadOf(std::uint8_t byte) {
  for (const Lead& lead : kLeads) {
    if (byte >= lead.first && byte <= lead.last) return &lead;
  }
  return nullptr;
}

bool Continues(const Lead& lead, std::size_t position, std::uint8_t byte) {
  if (position == 1) return byte >= lead.secondFirst && byte <= lead.secondLast;
  return byte >= kContinuationFirst && byte <= kContinuationLast;
}

}  // namespace

void TypedUtf8::Receive(std::uint8_t byte, std::string& out) {
  if (held_ > 0) {
    const Lead& lead = *LeadOf(bytes_[0]);
    if (Continues(lead, held_, byte)) {
      if (held_ + 1 < length_) {
        bytes_[held_++] = byte;
        return;
      }
      char32_t codePoint = bytes_[0] & lead.valueMask;
      for (std::size_t i = 1; i < held_; ++i) {
        codePoint = (codePoint << kBitsPerContinuation) | (bytes_[i] & kContinuationBits);
      }
      codePoint = (codePoint << kBitsPerContinuation) | (byte & kContinuationBits);
      held_ = 0;
      if (const std::optional<std::uint8_t> cp437 = TypedToCp437(codePoint)) {
        out += static_cast<char>(*cp437);
      } else if (length_ == 2) {
        // A pair CP437 lacks as one character is a CP437 caller's two:
        // box drawing (CD BB is ═╗) or a sign before an accented letter.
        out += static_cast<char>(bytes_[0]);
        out += static_cast<char>(byte);
      } else {
        // A UTF-8 caller's €, an emoji: one character, which CP437 lacks.
        out += kLacked;
      }
      return;
    }
    // Not UTF-8 after all: what was held is CP437, and this byte starts afresh.
    Release(out);
  }
  if (const Lead* lead = LeadOf(byte)) {
    bytes_[0] = byte;
    held_ = 1;
    length_ = lead->length;
    return;
  }
  out += static_cast<char>(byte);
}

void TypedUtf8::Release(std::string& out) {
  for (std::size_t i = 0; i < held_; ++i) out += static_cast<char>(bytes_[i]);
  held_ = 0;
}

}  // namespace inkpost::platform
