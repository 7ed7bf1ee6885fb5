#include "platform/linux/typed_utf8.h"

#include <optional>

#include "platform/cp437.h"

namespace inkpost::platform {

namespace {

constexpr char kLacked = '?';

void Append(std::string& out, std::span<const std::uint8_t> bytes) {
  out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void Keep(const Utf8Decoder::Piece& piece, std::string& out) {
  if (!piece.character) {
    // Not UTF-8 after all: CP437 as it stands.
    Append(out, piece.bytes);
  } else if (const std::optional<std::uint8_t> cp437 = TypedToCp437(piece.codePoint)) {
    out += static_cast<char>(*cp437);
  } else if (piece.bytes.size() == 2) {
    // A pair CP437 lacks as one character is a CP437 caller's two:
    // box drawing (CD BB is ═╗) or a sign before an accented letter.
    Append(out, piece.bytes);
  } else {
    // A UTF-8 caller's €, an emoji: one character, which CP437 lacks.
    out += kLacked;
  }
}

}  // namespace

void TypedUtf8::Receive(std::uint8_t byte, std::string& out) {
  decoder_.Take(byte, [&out](const Utf8Decoder::Piece& piece) { Keep(piece, out); });
}

void TypedUtf8::Release(std::string& out) {
  decoder_.Finish([&out](const Utf8Decoder::Piece& piece) { Keep(piece, out); });
}

}  // namespace inkpost::platform
