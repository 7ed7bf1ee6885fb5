#include "common/text.h"

#include <limits>

namespace inkpost::common {

std::string DecimalText(long long value) {
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

double ReadNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0;
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value += (text[i++] - '0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  if (!digits) return 0;
  return negative ? -value : value;
}

long long RoundHalfEven(double value) {
  constexpr double kLimit = 9.0e18;
  if (!(value > -kLimit)) return static_cast<long long>(-kLimit);
  if (!(value < kLimit)) return static_cast<long long>(kLimit);
  // By hand rather than nearbyint: the door would map a page of the maths
  // library for this alone.
  const long long whole = static_cast<long long>(value);   // towards zero
  const double rest = value - static_cast<double>(whole);  // exact below 2^53
  if (rest > 0.5 || (rest == 0.5 && whole % 2 != 0)) return whole + 1;
  if (rest < -0.5 || (rest == -0.5 && whole % 2 != 0)) return whole - 1;
  return whole;
}

long long ReadInteger(std::string_view text) { return RoundHalfEven(ReadNumber(text)); }

std::string FixedField(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string TrimTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string StripTrailing(std::string_view text) {
  if (!text.empty() && text.back() == '\0')
    return TrimTrailingBlanks(text.substr(0, text.size() - 1));
  return TrimTrailingBlanks(text);
}

std::string TwoDigits(int value) {
  constexpr int kCentury = 100;
  const int last = value < 0 ? 0 : value % kCentury;
  return {static_cast<char>('0' + last / 10), static_cast<char>('0' + last % 10)};
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

long long HalfToEven(long long numerator, long long denominator) {
  long long q = numerator / denominator;
  long long r = numerator % denominator;
  if (r != 0 && ((r < 0) != (denominator < 0))) {  // floor division
    --q;
    r += denominator;
  }
  const long long twice = 2 * r;
  if (twice > denominator || (twice == denominator && (q % 2 != 0))) ++q;
  return q;
}

std::string ControlBytesShown(std::string_view text) {
  constexpr unsigned char kFirstPrintable = 0x20, kDelete = 0x7F;
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte == kDelete) c = '?';
  }
  return shown;
}

}  // namespace inkpost::common
