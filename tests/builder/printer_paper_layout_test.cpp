/*
 * Checks the Printer Paper layout, which prints 60-column fields between margins drawn like
 * perforated paper. MakeFields prepares the four heading fields of a message, and AsciiBlock and
 * AnsiBlock wrap them and the text lines in the margins through Ascii and Ansi. The parameterized
 * test compares both bulletin files with these blocks, a further one rebuilds twice, and the last
 * calls HeadlineField directly.
 */
#include "builder/printer_paper_layout.h"

#include <gtest/gtest.h>

#include "support/builder_fixture.h"

namespace inkpost::testing {
namespace {

const std::string kBorder = "\x1b[0;36;40m";           // colour 3
const std::string kHeader = "\x1b[1;33;40m";           // colour 14
const std::string kName = "\x1b[1;37;44m";             // colour 31
const std::string kHeadline = "\x1b[1m\x1b[5;31;40m";  // colour 0x8C
const std::string kOddLine = "\x1b[5;35;40m";          // colorLine2 0x85
const std::string kEvenLine = "\x1b[1m\x1b[5;32;44m";  // colorLine1 0x9A
// Stands after the left margin, after the field and at the line's end, so the colours above carry
// no reset of their own.
const std::string kGap = "\x1b[0;47;0m";
const std::string kRule = Rep(60, '-');

// For a blank string the search gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string Trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// All four are 60 wide. The blank f3 is used twice in a block, above and below the headline in f4.
struct Fields {
  std::string f1, f2, f3, f4;
};

// headlinePosition: where the headline starts in the field, worked out by hand.
Fields MakeFields(const HandMadeMessage& m, int headlinePosition) {
  Fields f;
  f.f1 = Pad("NEWS FLASH from " + Pad(kBbsName, 30), 60);
  f.f2 = Pad("    Sent by Ada Marsh on " + m.dateText + " at " + m.timeText, 60);
  f.f3 = Rep(60, ' ');
  const std::string h = Trimmed(m.headline);
  // The three parts add up to 60: 11 characters at position 24 have 23 blanks before them and 26
  // after.
  f.f4 = Rep(headlinePosition - 1, ' ') + h + Rep(61 - headlinePosition - int(h.size()), ' ');
  return f;
}

// Nine characters of margin on the left and eight on the right make a line of 77, the length the
// top line test below cuts off.
std::string Ascii(const std::string& field) { return " \xB3  O  | " + field + " |  O  \xB3"; }

std::string AsciiBlock(const HandMadeMessage& m, const Fields& f, bool top) {
  std::vector<std::string> lines;
  if (top) lines.push_back(Ascii(kRule));
  for (const auto* field : {&f.f1, &f.f2, &f.f3, &f.f4, &f.f3}) lines.push_back(Ascii(*field));
  for (const std::string& l : m.lines) lines.push_back(Ascii(l));
  lines.push_back(Ascii(kRule));
  return Lines(lines);
}

// The left margin starts with the frame character and no blank, so a line shows 76 columns.
std::string Ansi(const std::string& colour, const std::string& field) {
  return kBorder + "\xB3  O  | " + kGap + colour + field + kGap + kBorder + " |  O  \xB3" + kGap;
}

std::string AnsiBlock(const HandMadeMessage& m, const Fields& f, bool top) {
  std::vector<std::string> lines;
  if (top) lines.push_back(Ansi(kBorder, kRule));
  lines.push_back(Ansi(kName, f.f1));
  lines.push_back(Ansi(kHeader, f.f2));
  // The blank lines around the headline carry its colour too, since a background colour shows on
  // blanks.
  lines.push_back(Ansi(kHeadline, f.f3));
  lines.push_back(Ansi(kHeadline, f.f4));
  lines.push_back(Ansi(kHeadline, f.f3));
  for (std::size_t i = 0; i < m.lines.size(); ++i)
    lines.push_back(Ansi(i % 2 == 0 ? kOddLine : kEvenLine, m.lines[i]));
  lines.push_back(Ansi(kBorder, kRule));
  return Lines(lines);
}

class PrinterPaperLayoutTest : public BuilderTest, public ::testing::WithParamInterface<int> {};

// Only the first block of each file has the top perforation line; the ASCII
// margin's extra leading blank is intended.
TEST_P(PrinterPaperLayoutTest, BothBulletinsOfThreeMessages) {
  conference.outputStyle = 3;
  conference.trailerChar = static_cast<std::int16_t>(GetParam());
  const std::string closing = GetParam() ? std::string(1, static_cast<char>(GetParam())) : "";
  const auto messages = ThreeMessages();
  WriteMessages(messages);
  Rebuild();

  // 11, 19 and 29 characters: (60 - length) / 2 rounded down, from 1.
  const int headlinePositions[] = {24, 20, 15};
  std::string ascii, ansi;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const Fields f = MakeFields(messages[i], headlinePositions[i]);
    ascii += AsciiBlock(messages[i], f, i == 0) + closing;
    ansi += AnsiBlock(messages[i], f, i == 0) + closing;
  }
  EXPECT_EQ(Output("NEWS.ASC"), ascii);
  EXPECT_EQ(Output("NEWS.ANS"), ansi);
}

INSTANTIATE_TEST_SUITE_P(ClosingCharacter, PrinterPaperLayoutTest, ::testing::Values(12, 0));

// Both rebuilds run in one session, so the first must leave no trace that makes the second drop
// the top line. As a TEST_F it has no parameter and must not call GetParam.
TEST_F(PrinterPaperLayoutTest, EveryRebuildStartsWithTheTopLine) {
  conference.outputStyle = 3;
  WriteMessages({ThreeMessages()[0]});
  Rebuild();
  const std::string first = Output("NEWS.ASC");
  Rebuild();
  EXPECT_EQ(Output("NEWS.ASC"), first);
  EXPECT_EQ(first.substr(0, 77), Ascii(kRule));
}

// Ten letters give (60 - 10) / 2 = 25, and 29 give 15.5, rounded down to 15. Position 0 marks the
// empty headline, whose field is all blanks.
TEST(PrinterPaperField, HeadlinePlacedRoundedDown) {
  const struct {
    std::string headline;
    int position;
  } kCases[] = {{"Ten letter", 25}, {"Twenty-nine characters long!!", 15}, {"", 0}};
  for (const auto& c : kCases) {
    const std::string field = builder::printer_paper::HeadlineField(c.headline);
    EXPECT_EQ(field.size(), 60u);
    if (c.position == 0) {
      EXPECT_EQ(field, Rep(60, ' '));
    } else {
      EXPECT_EQ(field.find_first_not_of(' ') + 1, static_cast<std::size_t>(c.position));
      EXPECT_EQ(field.substr(c.position - 1, c.headline.size()), c.headline);
    }
  }
}

}  // namespace
}  // namespace inkpost::testing
