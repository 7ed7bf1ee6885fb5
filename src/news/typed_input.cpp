#include "news/typed_input.h"

#include "common/text.h"
#include "door/input.h"

namespace inkpost::news {

namespace {
constexpr int kNumberWidth = 2;
}  // namespace

std::string TypedText(door::Session& s, int width) {
  s.page.lowerCaseAllowed = true;
  std::string field(width, ' ');
  terminal::InputLine(s, field);
  s.page.lowerCaseAllowed = false;
  return field;
}

std::optional<int> NumberAnswer(door::Session& s, int bound) {
  std::string field(kNumberWidth, ' ');
  terminal::InputLine(s, field);
  return NumberIn(field, bound);
}

std::optional<int> NumberIn(const std::string& text, int bound) {
  // The value is checked before rounding: "0.6" is below 1.
  const double value = common::ReadNumber(text);
  if (value < 1 || value > bound) return std::nullopt;
  return static_cast<int>(common::RoundHalfEven(value));
}

}  // namespace inkpost::news
