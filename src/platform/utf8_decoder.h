// UTF-8 read a byte at a time, as it comes from a caller or out of a file:
// each well-formed sequence (no overlong form, no surrogate, nothing past
// U+10FFFF) is a character, and every other byte is given back as it stands,
// for the reader to take by its own rule: as CP437, dropped, or the whole
// text refused. A sequence is judged at the byte that spoils it, so the
// start of one is held until what follows shows whether it goes on, however
// the bytes are split between reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace inkpost::platform {

class Utf8Decoder {
 public:
  static constexpr std::size_t kLongest = 4;

  struct Piece {
    bool character;                       // else bytes that are no UTF-8 (never ASCII)
    char32_t codePoint;                   // of a character
    std::span<const std::uint8_t> bytes;  // the character's own, or those given back
  };

  // One byte. What it completes goes to onPiece(const Piece&), valid for
  // that call only: first the bytes held, given back, when this byte cannot
  // go on with their sequence; then this byte's character, or the byte alone
  // when it can start none.
  template <typename OnPiece>
  void Take(std::uint8_t byte, OnPiece&& onPiece) {
    if (held_ > 0 && !Continues(byte)) onPiece(GiveBack());
    if (const std::optional<Piece> piece = Add(byte)) onPiece(*piece);
  }
  // The bytes held, given back: the input has ended, or nothing followed in time.
  template <typename OnPiece>
  void Finish(OnPiece&& onPiece) {
    if (held_ > 0) onPiece(GiveBack());
  }
  // Bytes of a sequence begun, at most kLongest - 1.
  std::size_t held() const { return held_; }

 private:
  bool Continues(std::uint8_t byte) const;
  Piece GiveBack();
  std::optional<Piece> Add(std::uint8_t byte);

  std::array<std::uint8_t, kLongest> bytes_{};
  std::size_t held_ = 0;
  std::size_t length_ = 0;  // of the sequence begun
};

}  // namespace inkpost::platform
