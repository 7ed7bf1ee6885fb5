/*
 * Checks the Newspaper bulletin layout byte for byte, in its ASCII and ANSI forms. MakePage draws
 * by hand the 71-column lines a message should give, and AsciiBlock and AnsiBlock turn those same
 * lines into the two expected blocks. The parameterized test writes a message file, runs a rebuild
 * and compares both files with the blocks joined in message order. The later tests call FillPage
 * and LongDate directly for numbers, centring and dates at the edges.
 */
#include "builder/newspaper_layout.h"

#include <gtest/gtest.h>

#include "support/builder_fixture.h"

namespace inkpost::testing {
namespace {

const std::string kReset = "\x1b[0;37;0m";
const std::string kBorder = kReset + "\x1b[0;36;40m";           // colour 3
const std::string kHeader = kReset + "\x1b[1;33;40m";           // colour 14
const std::string kName = kReset + "\x1b[1;37;44m";             // colour 31
const std::string kHeadline = kReset + "\x1b[1m\x1b[5;31;40m";  // colour 0x8C
const std::string kOddLine = "\x1b[5;35;40m";                   // colorLine2 0x85
const std::string kEvenLine = "\x1b[1m\x1b[5;32;44m";           // colorLine1 0x9A

const std::string V = "\xB3";
const std::string H = "\xC4";

// Columns count from 1, so column 6 is index 5. The text overwrites as many characters as it has,
// which keeps the line's width as long as it ends before the line does.
std::string Put(std::string line, int column, const std::string& text) {
  line.replace(column - 1, text.size(), text);
  return line;
}
std::string Cols(const std::string& line, int a, int b) { return line.substr(a - 1, b - a + 1); }

// With 67 characters inside, the line is 71 wide: the frame stands in columns 2 and 70 and the
// contents in 3 to 69.
std::string Inside(const std::string& inside) { return " " + V + inside + V + " "; }

struct Page {
  std::vector<std::string> t;  // t[1] to t[11]
  std::vector<std::string> text;
};

// headlineColumn: where the centred headline starts, worked out by hand.
Page MakePage(const HandMadeMessage& m, int headlineColumn) {
  Page p;
  p.t.resize(12);
  p.t[1] = " \xDA" + Rep(67, '\xC4') + "\xBF ";
  // "Issue #" fills columns 55 to 61 and the number goes in at 63. A number from 0 up gets a blank
  // where a minus sign would stand: 12 shows as "Issue #  12", -3 as "Issue # -3".
  p.t[2] = Put(Put(Inside(Rep(52, ' ') + "Issue #" + Rep(8, ' ')), 6, m.longDate), 63,
               m.number >= 0 ? " " + std::to_string(m.number) : std::to_string(m.number));
  p.t[3] = Inside(" EDITION: " + Pad("Harbour News", 25) + "    EDITOR: " + Pad("Ada Marsh", 20));
  p.t[4] = Inside(Rep(67, ' '));
  p.t[5] = Inside(Rep(30, ' ') + "DAILY NEWS" + Rep(27, ' '));
  p.t[6] = Put(p.t[4], 29, "Harbour Lights BBS");  // (76 - 18) / 2
  p.t[7] = Put(p.t[4], headlineColumn, m.headline.substr(0, m.headline.find_last_not_of(' ') + 1));
  p.t[8] = Inside("  \xDA" + Rep(61, '\xC4') + "\xBF  ");
  p.t[9] = Inside("  " + V + Rep(61, ' ') + V + "  ");
  p.t[10] = Inside("  \xC0" + Rep(61, '\xC4') + "\xD9  ");
  p.t[11] = " \xC0" + Rep(67, '\xC4') + "\xD9 ";
  for (const std::string& line : m.lines)
    p.text.push_back(Inside("  " + V + line + " " + V + "  "));
  return p;
}

std::string AsciiBlock(const Page& p) {
  // t[0] is never filled. The range takes t[1] to t[9], so the text lands between the top of the
  // inner box and its bottom line, t[10].
  std::vector<std::string> lines(p.t.begin() + 1, p.t.begin() + 10);
  lines.insert(lines.end(), p.text.begin(), p.text.end());
  lines.insert(lines.end(), {p.t[10], p.t[11], " "});
  return Lines(lines);
}

// The frame columns 1, 2, 70 and 71 keep the border colour while the 67 between them take the
// colour passed in.
std::string Framed(const std::string& colour, const std::string& t) {
  return kBorder + Cols(t, 1, 2) + colour + Cols(t, 3, 69) + kBorder + Cols(t, 70, 71) + kReset;
}
std::string Whole(const std::string& t) { return kReset + kBorder + t + kReset; }

std::string AnsiBlock(const Page& p) {
  std::vector<std::string> lines = {
      Whole(p.t[1]),         Framed(kHeader, p.t[2]), Framed(kHeader, p.t[3]),   Whole(p.t[4]),
      Framed(kName, p.t[5]), Framed(kName, p.t[6]),   Framed(kHeadline, p.t[7]), Whole(p.t[8]),
  };
  // Columns 6 to 66 are the 60 characters of text and the blank after them. The index starts at 0,
  // so an even i is an odd-numbered line.
  for (std::size_t i = 0; i < p.text.size(); ++i)
    lines.push_back(kBorder + Cols(p.text[i], 1, 5) + (i % 2 == 0 ? kOddLine : kEvenLine) +
                    Cols(p.text[i], 6, 66) + kBorder + Cols(p.text[i], 67, 71) + kReset);
  lines.push_back(Whole(p.t[10]));
  lines.push_back(Whole(p.t[11]));
  return Lines(lines);
}

class NewspaperLayoutTest : public BuilderTest, public ::testing::WithParamInterface<int> {};

// The ANSI block leaves out the empty inner line and the closing blank line:
// intended.
TEST_P(NewspaperLayoutTest, BothBulletinsOfThreeMessages) {
  conference.outputStyle = 2;
  conference.trailerChar = static_cast<std::int16_t>(GetParam());
  // A closing character of 0 means that none is written, so the expected string is empty rather
  // than one zero byte.
  const std::string closing = GetParam() ? std::string(1, static_cast<char>(GetParam())) : "";
  const auto messages = ThreeMessages();
  WriteMessages(messages);
  Rebuild();

  // 11, 19 and 29 characters: 32.5 gives 32, 28.5 gives 28, 23.5 gives 24.
  const int headlineColumns[] = {32, 28, 24};
  std::string ascii, ansi;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const Page p = MakePage(messages[i], headlineColumns[i]);
    ascii += AsciiBlock(p) + closing;
    ansi += AnsiBlock(p) + closing;
  }
  EXPECT_EQ(Output("NEWS.ASC"), ascii);
  EXPECT_EQ(Output("NEWS.ANS"), ansi);
}

INSTANTIATE_TEST_SUITE_P(ClosingCharacter, NewspaperLayoutTest, ::testing::Values(12, 0));

builder::BulletinMessage Message(std::int16_t number, const std::string& headline) {
  builder::BulletinMessage m;
  m.dateText = "07/04/76";
  m.timeText = "10:00am";
  m.year = 1976;
  m.messageNumber = number;
  m.headline = Pad(headline, 30);
  return m;
}

builder::RebuildState Board(const std::string& bbsName) {
  builder::RebuildState state;
  state.bbsName = Pad(bbsName, 30);
  return state;
}

TEST(NewspaperPage, IssueNumberFromColumn55) {
  const struct {
    std::int16_t number;
    std::string shown;
  } kCases[] = {
      {12, "Issue #  12"}, {0, "Issue #  0"}, {-3, "Issue # -3"}, {-32768, "Issue # -32768"}};
  for (const auto& c : kCases) {
    const auto page = builder::newspaper::FillPage(Message(c.number, ""), Board(""), {});
    EXPECT_EQ(page.t[2].substr(54, c.shown.size()), c.shown) << c.number;
    // The widest number, -32768, fills columns 63 to 68; a width still at 71 shows that it
    // replaced blanks and pushed nothing to the right.
    EXPECT_EQ(page.t[2].size(), 71u);
  }
}

// The start column is (76 - length) / 2 with halves going to the even number: 11 characters give
// 32.5 and 13 give 31.5, and both start in column 32.
TEST(NewspaperPage, CentresHalfToEven) {
  const struct {
    std::string text;
    int column;
  } kCases[] = {
      {"Eight ch", 34},                        // 34 exactly
      {"Eleven char", 32},                     // 32.5
      {"Thirteen char", 32},                   // 31.5
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 23},  // 30 characters: columns 23 to 52
      {"", 0},
  };
  for (const auto& c : kCases) {
    const auto page = builder::newspaper::FillPage(Message(1, c.text), Board(c.text), {});
    // Column 0 marks the empty text and skips Put, which would throw on an index of -1.
    const std::string expected =
        c.column ? Put(Inside(Rep(67, ' ')), c.column, c.text) : Inside(Rep(67, ' '));
    EXPECT_EQ(page.t[6], expected) << c.text;
    EXPECT_EQ(page.t[7], expected) << c.text;
  }
}

TEST(NewspaperPage, LongDateNamesTheCentury) {
  // The date text holds two digits of the year, so each case sets the full year beside it.
  const struct {
    std::string dateText;
    int year;
    std::string shown;
  } kCases[] = {
      {"01/05/01", 2001, "January 05, 2001"},
      {"12/31/99", 1999, "December 31, 1999"},
      {"02/29/00", 2000, "February 29, 2000"},
      {"13/01/91", 1991, "13 01, 1991"},  // a damaged month shows its digits
  };
  for (const auto& c : kCases) {
    builder::BulletinMessage m = Message(1, "");
    m.dateText = c.dateText;
    m.year = c.year;
    EXPECT_EQ(builder::newspaper::LongDate(m), c.shown);
  }
}

}  // namespace
}  // namespace inkpost::testing
