// The two kinds of answer the message editor reads: text typed as is, and a
// line number typed into two places.
#pragma once

#include <optional>
#include <string>

#include "door/session.h"

namespace inkpost::news {

// Text of at most width characters, lower case kept.
std::string TypedText(door::Session& s, int width);

// A number answer from 1 to bound, rounded to the nearest whole number;
// nothing when the value lies outside.
std::optional<int> NumberAnswer(door::Session& s, int bound);
// The same for a text already read.
std::optional<int> NumberIn(const std::string& text, int bound);

}  // namespace inkpost::news
