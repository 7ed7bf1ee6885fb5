#include <gtest/gtest.h>

#include "builder/ansi_colour.h"

namespace inkpost::builder {
namespace {

TEST(AttributeToAnsi, PcColoursToSequences) {
  const struct {
    std::int16_t attribute;
    std::string sequence;
  } kCases[] = {
      {0x07, "\x1b[0;37;40m"},         // light grey on black
      {0x01, "\x1b[0;34;40m"},         // blue: PC 1 is ANSI 4
      {0x40, "\x1b[0;30;41m"},         // red background: PC 4 is ANSI 1
      {0x36, "\x1b[0;33;46m"},         // brown on cyan
      {31, "\x1b[1;37;44m"},           // bright white on blue
      {0x0E, "\x1b[1;33;40m"},         // yellow
      {0x85, "\x1b[5;35;40m"},         // blink alone keeps an earlier bold
      {0x8C, "\x1b[1m\x1b[5;31;40m"},  // blink and bright
      {0x1234, "\x1b[0;31;46m"},       // only the low byte counts
      {-1, "\x1b[1m\x1b[5;37;47m"},    // 0xFFFF: low byte 0xFF
  };
  for (const auto& c : kCases) EXPECT_EQ(AttributeToAnsi(c.attribute), c.sequence) << c.attribute;
}

TEST(AttributeToAnsi, TextLinesStartWithColorLine2) {
  records::ConferenceRecord c;
  c.colorLine1 = 0x02;
  c.colorLine2 = 0x04;
  EXPECT_EQ(TextLineColour(c, 1), "\x1b[0;31;40m");
  EXPECT_EQ(TextLineColour(c, 2), "\x1b[0;32;40m");
  EXPECT_EQ(TextLineColour(c, 3), "\x1b[0;31;40m");
}

}  // namespace
}  // namespace inkpost::builder
