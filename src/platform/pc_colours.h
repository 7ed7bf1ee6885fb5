// The PC's colour numbers against ANSI's: the PC counts blue in bit 0 and
// red in bit 2, ANSI red in bit 0 and blue in bit 2. Swapping the two bits
// is its own inverse, so one table maps either way.
#pragma once

#include <array>
#include <cstdint>

namespace inkpost::platform {

inline constexpr std::array<std::uint8_t, 8> kPcAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The fields of a PC text attribute: the foreground in bits 0 to 3 (bit 3
// its bright half), the background in bits 4 to 6, blink in bit 7.
namespace attribute {
inline constexpr std::uint8_t kForeground = 0x0F;
inline constexpr std::uint8_t kForegroundColour = 0x07;
inline constexpr std::uint8_t kBright = 0x08;
inline constexpr std::uint8_t kBackground = 0x70;
inline constexpr std::uint8_t kBlink = 0x80;
inline constexpr int kBackgroundShift = 4;
}  // namespace attribute

}  // namespace inkpost::platform
