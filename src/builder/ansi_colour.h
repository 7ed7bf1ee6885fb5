// ANSI colour sequences of the bulletins, from PC text attributes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/conference_record.h"

namespace inkpost::builder {

inline constexpr std::string_view resetSequence = "\x1b[0;37;0m";
inline constexpr std::string_view kBrightYellowOnBlack = "\x1b[1;33;40m";

// Only the low 8 bits of the setting count. Blink without bright does not
// switch off a bold left on from before.
const std::string& AttributeToAnsi(std::int16_t attribute);

// Line 1 of a block in colorLine2, line 2 in colorLine1, and so on.
const std::string& TextLineColour(const records::ConferenceRecord& conference, int lineNumber);

}  // namespace inkpost::builder
