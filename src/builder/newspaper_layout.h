// Newspaper layout (outputStyle 2): each message as the front page of a
// small paper, a box of 71 columns (code page 437 single lines) with the
// issue number, the long date, edition and editor, the title, the BBS name
// and headline centred, and an inner box holding the text.
//
// The ANSI form has, on purpose, no empty inner line before the text and no
// blank line after the box.
//
// The long date shows the full year from the message's PackedDate: ", 19"
// and two digits for 1900 to 1999 as always, ", 2001" and so on from 2000
// on (the two digits of the date text alone cannot tell the century). A
// month outside 1 to 12, which only a damaged header holds, shows as its two
// digits in place of the name.
#pragma once

#include <string>

#include "builder/rebuild_state.h"

namespace inkpost::builder::newspaper {

constexpr int kWidth = 71;

// "March 05, 1991"
std::string LongDate(const BulletinMessage& message);

// The eleven template lines T1 to T11 with the message's texts placed; each
// text line is T9 with the line placed from column 6.
struct Page {
  std::string t[12];  // t[1] to t[11]; t[0] unused
};
Page FillPage(const BulletinMessage& message, const RebuildState& state,
              const records::ConferenceRecord& conference);

std::string AsciiBlock(const BulletinMessage& message, const RebuildState& state,
                       const records::ConferenceRecord& conference);
std::string AnsiBlock(const BulletinMessage& message, const RebuildState& state,
                      const records::ConferenceRecord& conference);

}  // namespace inkpost::builder::newspaper
