// Texts that the new message entry and the line editor's Continue share.
#pragma once

#include <string_view>

namespace inkpost::news {

inline constexpr std::string_view kEntryBanner =
    "       | -------  ENTER A BLANK LINE {cr} TO END MESSAGE  ------- |";
inline constexpr std::string_view kRulerIndent = "       ";  // the ruler stands over the text
inline constexpr std::string_view kLineRuler =
    "|........1.........2.........3.........4.........5.........|";
inline constexpr std::string_view kLinesFull = " Maximum lines exceeded ";
inline constexpr std::string_view kAfterLineNumber = " => ";
inline constexpr std::string_view kLineColour = "\x1b[0;1;35m";

}  // namespace inkpost::news
