#include "builder/banner_layout.h"

#include <gtest/gtest.h>

#include "support/builder_fixture.h"

namespace inkpost::testing {
namespace {

const std::string kReset = "\x1b[0;37;0m";
const std::string kBorder = "\x1b[0;36;40m";           // colour 3
const std::string kHeader = "\x1b[1;33;40m";           // colour 14
const std::string kName = "\x1b[1;37;44m";             // colour 31
const std::string kHeadline = "\x1b[1m\x1b[5;31;40m";  // colour 0x8C
const std::string kOddLine = "\x1b[5;35;40m";          // colorLine2 0x85
const std::string kEvenLine = "\x1b[1m\x1b[5;32;44m";  // colorLine1 0x9A

const std::string B1 = Rep(10, ' ') + "\xC9" + Rep(49, '\xCD') + "\xBB" + Rep(10, ' ');
const std::string B2 = Rep(10, ' ') + "\xBA" + Rep(49, ' ') + "\xBA" + Rep(10, ' ');
const std::string B3 = Rep(10, '\xC4') + "\xB6" + Rep(49, ' ') + "\xC7" + Rep(10, '\xC4');
const std::string B4 = Rep(10, ' ') + "\xC8" + Rep(49, '\xCD') + "\xBC" + Rep(10, ' ');

std::string Put(std::string line, int column, const std::string& text) {
  line.replace(column - 1, text.size(), text);
  return line;
}
std::string Cols(const std::string& line, int a, int b) { return line.substr(a - 1, b - a + 1); }
std::string Trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// headlineColumn: where the centred headline starts, worked out by hand.
std::vector<std::string> MakeBanner(const HandMadeMessage& m, int headlineColumn) {
  return {"",
          B1,
          Put(B2, 12, " NEWS UPDATE from " + Pad(kBbsName, 30)),
          Put(B3, 12, "     Date: " + m.dateText + "           Time: " + m.timeText),
          Put(B3, 12, " Sysop: " + Pad("Ada Marsh", 20)),
          B2,
          Put(B2, headlineColumn, Trimmed(m.headline)),
          B4};
}

std::string AsciiBlock(const HandMadeMessage& m, const std::vector<std::string>& n) {
  std::vector<std::string> lines = {" "};
  lines.insert(lines.end(), n.begin() + 1, n.end());
  for (const std::string& l : m.lines) lines.push_back(Rep(10, ' ') + l);
  lines.push_back(" ");
  return Lines(lines);
}

std::string AnsiBlock(const HandMadeMessage& m, const std::vector<std::string>& n) {
  std::vector<std::string> lines = {
      kReset + " ",
      kReset + Cols(n[1], 1, 10) + kBorder + Cols(n[1], 11, 61) + kReset,
      Cols(n[2], 1, 10) + kBorder + Cols(n[2], 11, 11) + kName + Cols(n[2], 12, 60) + kBorder +
          Cols(n[2], 61, 61) + kReset,
      kBorder + Cols(n[3], 1, 11) + kHeader + Cols(n[3], 12, 60) + kBorder + Cols(n[3], 61, 71) +
          kReset,
      kBorder + Cols(n[4], 1, 11) + kHeader + Cols(n[4], 12, 60) + kBorder + Cols(n[4], 61, 71) +
          kReset,
      Cols(n[6], 1, 10) + kBorder + Cols(n[6], 11, 11) + kHeadline + Cols(n[6], 12, 60) + kReset +
          kBorder + Cols(n[6], 61, 61) + kReset,
      kReset + Cols(n[7], 1, 10) + kBorder + Cols(n[7], 11, 61) + kReset,
  };
  for (std::size_t i = 0; i < m.lines.size(); ++i)
    lines.push_back(kReset + Rep(10, ' ') + (i % 2 == 0 ? kOddLine : kEvenLine) + m.lines[i] +
                    kReset);
  return Lines(lines);
}

class BannerLayoutTest : public BuilderTest, public ::testing::WithParamInterface<int> {};

// The ANSI block has no N5, no blanks right of the frame on lines 2, 3, 6
// and 7, no reset in front of lines 3 and 6, and no blank line after the
// text: intended.
TEST_P(BannerLayoutTest, BothBulletinsOfThreeMessages) {
  conference.outputStyle = 4;
  conference.trailerChar = static_cast<std::int16_t>(GetParam());
  const std::string closing = GetParam() ? std::string(1, static_cast<char>(GetParam())) : "";
  const auto messages = ThreeMessages();
  WriteMessages(messages);
  Rebuild();

  // 11, 19 and 29 characters: 12 + 18.5 gives 30, 12 + 14.5 gives 26, 12 + 9.5 gives 22.
  const int headlineColumns[] = {30, 26, 22};
  std::string ascii, ansi;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const auto n = MakeBanner(messages[i], headlineColumns[i]);
    ascii += AsciiBlock(messages[i], n) + closing;
    ansi += AnsiBlock(messages[i], n) + closing;
  }
  EXPECT_EQ(Output("NEWS.ASC"), ascii);
  EXPECT_EQ(Output("NEWS.ANS"), ansi);
}

INSTANTIATE_TEST_SUITE_P(ClosingCharacter, BannerLayoutTest, ::testing::Values(12, 0));

TEST(BannerLines, HeadlineCentredHalfToEven) {
  const struct {
    std::string headline;
    int column;
  } kCases[] = {{"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 21}, {"Eleven char", 30}, {"", 0}};
  for (const auto& c : kCases) {
    builder::BulletinMessage m;
    m.dateText = "01/01/90";
    m.timeText = "12:00pm";
    m.headline = Pad(c.headline, 30);
    builder::RebuildState state;
    state.bbsName = Pad("", 30);
    const auto banner = builder::banner::FillBanner(m, state, {});
    EXPECT_EQ(banner.n[6], c.column ? Put(B2, c.column, c.headline) : B2) << c.headline;
    // A seven-character time ends in column 54.
    EXPECT_EQ(banner.n[3].substr(11, 44), "     Date: 01/01/90           Time: 12:00pm ");
  }
}

}  // namespace
}  // namespace inkpost::testing
