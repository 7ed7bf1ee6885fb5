// Printer Paper layout (outputStyle 3): a strip of continuous-feed paper,
// each line a 60-column field between two sprocket margins, the messages
// divided by a line of dashes. The first block of each file starts with a
// top perforation line; the ANSI block marks it done (printerTopDone), so
// it runs after the ASCII one.
//
// The ASCII left margin has one blank more in front than the ANSI one, on
// purpose: 77 characters a line against 76 visible ones.
//
// Placing the headline trims its trailing blanks in the message itself, so
// the ANSI and notice blocks of the same message show it trimmed.
#pragma once

#include <string>

#include "builder/rebuild_state.h"

namespace inkpost::builder::printer_paper {

// The headline trimmed and placed from position (60 - length) / 2, rounded down.
std::string HeadlineField(const std::string& trimmedHeadline);

std::string AsciiBlock(const BulletinMessage& message, const RebuildState& state,
                       const records::ConferenceRecord& conference);
std::string AnsiBlock(const BulletinMessage& message, const RebuildState& state,
                      const records::ConferenceRecord& conference);

}  // namespace inkpost::builder::printer_paper
