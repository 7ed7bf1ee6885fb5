// The BIOS keyboard buffer: key words with the scan code in the high byte and
// the character code in the low byte (0 for keys without a character).
#pragma once

#include <cstdint>

namespace inkpost::platform {

namespace scan {
constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                       kF8 = 66, kF9 = 67, kF10 = 68;
constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                       kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
constexpr std::uint8_t kCtrlF10 = 103;
constexpr std::uint8_t kEsc = 1, kEnter = 28, kBackspace = 14, kTab = 15;
}  // namespace scan

constexpr std::uint16_t KeyWord(std::uint8_t scanCode, std::uint8_t ch) {
  return static_cast<std::uint16_t>(scanCode << 8 | ch);
}

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The waiting key word without removing it; 0 when none waits.
  virtual std::uint16_t Peek() = 0;
  // Removes and returns the next key word; 0 when none waits.
  virtual std::uint16_t Read() = 0;
};

}  // namespace inkpost::platform
