// Banner layout (outputStyle 4): each message opens with a banner in double
// lines (code page 437), 71 columns, with the BBS name, the date, time and
// sysop on two lines that cut through the frame, and the headline centred;
// the text follows indented by ten columns.
//
// The ANSI form differs on purpose: it leaves out the empty banner line N5,
// the ten blanks right of the frame on lines 2, 3, 6 and 7, the reset in
// front of lines 3 and 6, and the blank line after the text.
//
// Placing the headline trims its trailing blanks in the message itself, so
// the ANSI and notice blocks of the same message show it trimmed.
#pragma once

#include <string>

#include "builder/rebuild_state.h"

namespace inkpost::builder::banner {

constexpr int kWidth = 71;

// N1 to N7 for the message.
struct Banner {
  std::string n[8];  // n[1] to n[7]; n[0] unused
};
Banner FillBanner(const BulletinMessage& message, const RebuildState& state,
                  const records::ConferenceRecord& conference);

std::string AsciiBlock(const BulletinMessage& message, const RebuildState& state,
                       const records::ConferenceRecord& conference);
std::string AnsiBlock(const BulletinMessage& message, const RebuildState& state,
                      const records::ConferenceRecord& conference);

}  // namespace inkpost::builder::banner
