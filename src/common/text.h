// Text conversions shared by every layer: decimal text, number reading with
// half-to-even rounding, fixed-width fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace inkpost::common {

// The line end of the caller's screen and of every text file the door writes.
inline constexpr std::string_view kCrLf = "\r\n";

// The digits with one leading blank when value >= 0, a minus sign when negative.
std::string DecimalText(long long value);
// The number at the start of the text: leading blanks, sign, digits, fraction; 0 when none.
double ReadNumber(std::string_view text);
// Nearest integer, an exact half to the even neighbour.
long long RoundHalfEven(double value);
// ReadNumber rounded half to even.
long long ReadInteger(std::string_view text);
// Left-aligned in width bytes: padded with blanks, or cut.
std::string FixedField(std::string_view text, std::size_t width);
std::string TrimTrailingBlanks(std::string_view text);
// TrimTrailingBlanks after a byte 0 at the very end is made a blank: the
// cleaning of a typed field and of the BBS files' text fields.
std::string StripTrailing(std::string_view text);
// The last two decimal digits of a value 0 or above, with a leading zero:
// the fields of a date or a time of day.
std::string TwoDigits(int value);
bool IsBlank(std::string_view text);
// The text with each control byte (0 to 31, 127) as '?', as the call log
// writes them: a damaged file's bytes never act on the screen they reach.
std::string ControlBytesShown(std::string_view text);
// A division by 2 rounded half to even, as the centring rule does it.
long long HalfToEven(long long numerator, long long denominator);

}  // namespace inkpost::common
