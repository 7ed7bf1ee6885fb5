// Texts that the new message entry and the line editor's Continue share.
#pragma once

#include <string_view>

#include "door/colours.h"

namespace inkpost::news {

inline constexpr std::string_view kEntryBanner =
    "       | -------  ENTER A BLANK LINE {cr} TO END MESSAGE  ------- |";
inline constexpr std::string_view kRulerIndent = "       ";  // the ruler stands over the text
inline constexpr std::string_view kLineRuler =
    "|........1.........2.........3.........4.........5.........|";
inline constexpr std::string_view kLinesFull = " Maximum lines exceeded ";
inline constexpr std::string_view kAfterLineNumber = " => ";
inline constexpr std::string_view kLineColour = terminal::colour::kMagenta;

}  // namespace inkpost::news
