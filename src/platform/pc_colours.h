// The PC's colour numbers against ANSI's: the PC counts blue in bit 0 and
// red in bit 2, ANSI red in bit 0 and blue in bit 2. Swapping the two bits
// is its own inverse, so one table maps either way.
#pragma once

#include <array>
#include <cstdint>

namespace inkpost::platform {

inline constexpr std::array<std::uint8_t, 8> kPcAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace inkpost::platform
