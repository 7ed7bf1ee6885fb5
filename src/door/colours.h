// The colours of the door's own texts, as the SGR strings it sends for them:
// a bright colour on black after a reset, the plain grey, and blinking white.
// Texts that carry their colours inside them keep them there.
#pragma once

#include <string_view>

namespace inkpost::terminal::colour {

inline constexpr std::string_view kRed = "\x1b[0;1;31m";
inline constexpr std::string_view kGreen = "\x1b[0;1;32m";
inline constexpr std::string_view kYellow = "\x1b[0;1;33m";
inline constexpr std::string_view kMagenta = "\x1b[0;1;35m";
inline constexpr std::string_view kCyan = "\x1b[0;1;36m";
inline constexpr std::string_view kWhite = "\x1b[0;1;37m";
inline constexpr std::string_view kGrey = "\x1b[0;37m";
inline constexpr std::string_view kBlinkWhite = "\x1b[5;1;37m";

}  // namespace inkpost::terminal::colour
