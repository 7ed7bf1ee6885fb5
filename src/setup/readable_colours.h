// The six colours of a conference's ANSI bulletins as a new conference gets
// them: each text drawn in a colour other than its background, so a board
// made from nothing but "create" shows every word. A text attribute whose
// foreground (bits 0-3) equals its background (bits 4-6) draws invisible text.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/conference_record.h"

namespace inkpost::setup {

struct ReadableColour {
  std::int16_t records::ConferenceRecord::*member;
  std::int16_t attribute;
};

inline constexpr ReadableColour kReadableColours[] = {
    {&records::ConferenceRecord::colorBbsName, 31},   // bright white on blue
    {&records::ConferenceRecord::colorHeader, 14},    // yellow on black
    {&records::ConferenceRecord::colorHeadline, 15},  // bright white on black
    {&records::ConferenceRecord::colorBorder, 9},     // light blue on black
    {&records::ConferenceRecord::colorLine1, 7},      // white on black
    {&records::ConferenceRecord::colorLine2, 11},     // light cyan on black
};

inline constexpr std::string_view kPcColourNames[] = {"black", "blue",    "green", "cyan",
                                                      "red",   "magenta", "brown", "white"};

constexpr int ForegroundOf(std::int16_t attribute) { return attribute & 0x0F; }
constexpr int BackgroundOf(std::int16_t attribute) { return (attribute >> 4) & 0x07; }
constexpr bool DrawsInItsBackground(std::int16_t attribute) {
  return ForegroundOf(attribute) == BackgroundOf(attribute);
}

}  // namespace inkpost::setup
