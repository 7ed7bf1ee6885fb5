// Plain layout (outputStyle 1): each message as a memo between two rules.
// The ANSI form differs on purpose: it names the sender on a 60-column
// "Sent by" line, indents the headline without a label, has no blank line
// before the text, and is drawn wholly in bright yellow on black.
#pragma once

#include <string>

#include "builder/rebuild_state.h"

namespace inkpost::builder::plain {

// The block's lines, without the closing character.
std::string AsciiBlock(const BulletinMessage& message, const RebuildState& state,
                       const records::ConferenceRecord& conference);
std::string AnsiBlock(const BulletinMessage& message, const RebuildState& state,
                      const records::ConferenceRecord& conference);

}  // namespace inkpost::builder::plain
