#include "platform/utf8_decoder.h"

namespace inkpost::platform {

namespace {

constexpr std::uint8_t kAsciiEnd = 0x80;
constexpr std::uint8_t kContinuationFirst = 0x80, kContinuationLast = 0xBF;
constexpr std::uint8_t kContinuationBits = 0x3F;
constexpr int kBitsPerContinuation = 6;

// The well-formed sequences, by lead byte: how long, and the range of the
// byte after the lead, which rules out overlong forms, surrogates and code
// points past U+10FFFF. 0x80-0xC1 and 0xF5-0xFF start none.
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

}  // namespace

bool Utf8Decoder::Continues(std::uint8_t byte) const {
  if (held_ == 1) {
    const Lead& lead = *LeadOf(bytes_[0]);
    return byte >= lead.secondFirst && byte <= lead.secondLast;
  }
  return byte >= kContinuationFirst && byte <= kContinuationLast;
}

Utf8Decoder::Piece Utf8Decoder::GiveBack() {
  const Piece piece{false, 0, {bytes_.data(), held_}};
  held_ = 0;
  return piece;
}

std::optional<Utf8Decoder::Piece> Utf8Decoder::Add(std::uint8_t byte) {
  if (held_ == 0) {
    bytes_[0] = byte;
    if (byte < kAsciiEnd) return Piece{true, byte, {bytes_.data(), 1}};
    const Lead* lead = LeadOf(byte);
    if (!lead) return Piece{false, 0, {bytes_.data(), 1}};
    held_ = 1;
    length_ = lead->length;
    return std::nullopt;
  }
  bytes_[held_++] = byte;
  if (held_ < length_) return std::nullopt;
  char32_t codePoint = bytes_[0] & LeadOf(bytes_[0])->valueMask;
  for (std::size_t i = 1; i < length_; ++i) {
    codePoint = (codePoint << kBitsPerContinuation) | (bytes_[i] & kContinuationBits);
  }
  held_ = 0;
  return Piece{true, codePoint, {bytes_.data(), length_}};
}

}  // namespace inkpost::platform
