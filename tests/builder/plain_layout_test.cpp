/*
 * Checks the Plain bulletin layout in both forms, with and without a closing character. Each block
 * function spells out the lines expected for one message; the test joins them in message order and
 * compares the result byte for byte with the file the rebuild wrote.
 */
#include <gtest/gtest.h>

#include "support/builder_fixture.h"

namespace inkpost::testing {
namespace {

const std::string kReset = "\x1b[0;37;0m";
const std::string kYellow = "\x1b[1;33;40m";
const std::string kRule = Rep(60, '-');

// Six lines surround the text. A message without text keeps all six, with the last rule right
// after the blank line.
std::string AsciiBlock(const HandMadeMessage& m) {
  std::vector<std::string> lines = {
      kRule,
      "NEWS FLASH from " + Pad(kBbsName, 30),
      "From: Ada Marsh on " + m.dateText + " at " + m.timeText,
      "Subject: " + m.headline,
      " ",
  };
  lines.insert(lines.end(), m.lines.begin(), m.lines.end());
  lines.push_back(kRule);
  return Lines(lines);
}

std::string AnsiBlock(const HandMadeMessage& m) {
  std::vector<std::string> lines = {
      kReset + kYellow + kRule,
      kYellow + "NEWS FLASH from " + Pad(kBbsName, 30),
      Pad("    Sent by Ada Marsh on " + m.dateText + " at " + m.timeText, 60),
      "         " + m.headline,
  };
  lines.insert(lines.end(), m.lines.begin(), m.lines.end());
  lines.push_back(kRule);
  return Lines(lines);
}

class PlainLayoutTest : public BuilderTest, public ::testing::WithParamInterface<int> {};

// The ANSI form's "Sent by" line, unlabelled indented headline and missing
// blank line before the text are intended differences from the ASCII form.
TEST_P(PlainLayoutTest, BothBulletinsOfThreeMessages) {
  // The output style stays as the fixture sets it, which gives the Plain layout.
  conference.trailerChar = static_cast<std::int16_t>(GetParam());
  const std::string closing = GetParam() ? std::string(1, static_cast<char>(GetParam())) : "";
  const auto messages = ThreeMessages();
  WriteMessages(messages);
  Rebuild();

  std::string ascii, ansi;
  for (const HandMadeMessage& m : messages) {
    ascii += AsciiBlock(m) + closing;
    ansi += AnsiBlock(m) + closing;
  }
  EXPECT_EQ(Output("NEWS.ASC"), ascii);
  EXPECT_EQ(Output("NEWS.ANS"), ansi);
}

INSTANTIATE_TEST_SUITE_P(ClosingCharacter, PlainLayoutTest, ::testing::Values(12, 0));

}  // namespace
}  // namespace inkpost::testing
