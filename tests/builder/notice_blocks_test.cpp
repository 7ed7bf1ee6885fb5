/*
 * Checks the two notice files, FLASH.TXT and FLASH.ANS, that a rebuild writes beside the
 * bulletins. Body builds the lines both forms share, and PlainBlock and AnsiBlock put a heading
 * above them, so the forms differ in their first two lines and in what follows the closing
 * character. The tests vary the width, the file names or the layout, rebuild, and compare whole
 * files, look for one line or check which files exist.
 */
#include <gtest/gtest.h>

#include "support/builder_fixture.h"

namespace inkpost::testing {
namespace {

const std::string kReset = "\x1b[0;37;0m";
const std::string kYellow = "\x1b[1;33;40m";

// The rule passed in ends the body, and the block functions put the same rule on top. Subject and
// text lines are arguments because a layout may trim the headline and a narrow notice splits the
// text.
std::vector<std::string> Body(const HandMadeMessage& m, const std::string& subject,
                              const std::vector<std::string>& textLines, const std::string& rule) {
  std::vector<std::string> lines = {Pad(kBbsName, 30), "From: Ada Marsh",
                                    "Date: " + m.dateText + " at " + m.timeText,
                                    "Subject: " + subject, " "};
  lines.insert(lines.end(), textLines.begin(), textLines.end());
  lines.push_back(rule);
  return lines;
}

std::string PlainBlock(const std::vector<std::string>& body, const std::string& rule) {
  return Lines({rule, "NEWS FLASH"}) + Lines(body);
}

// Yellow is not switched off inside the block: the reset follows the closing character, so the
// test adds it and not this function.
std::string AnsiBlock(const std::vector<std::string>& body, const std::string& rule) {
  return Lines({kReset + kYellow + rule, kYellow + "NEWS FLASH"}) + Lines(body);
}

struct WideCase {
  std::int16_t noticeWidth;
  std::int16_t trailerChar;
};

class WideNoticeTest : public BuilderTest, public ::testing::WithParamInterface<WideCase> {};

// The ANSI notice file alone has a line after the closing character.
TEST_P(WideNoticeTest, BothNoticeFilesOfThreeMessages) {
  conference.noticeWidth = GetParam().noticeWidth;
  conference.trailerChar = GetParam().trailerChar;
  const std::string closing =
      conference.trailerChar ? std::string(1, static_cast<char>(conference.trailerChar)) : "";
  const auto messages = ThreeMessages();
  WriteMessages(messages);
  Rebuild();

  const std::string rule = Rep(60, '-');
  std::string plain, ansi;
  for (const HandMadeMessage& m : messages) {
    const auto body = Body(m, m.headline, m.lines, rule);
    plain += PlainBlock(body, rule) + closing;
    ansi += AnsiBlock(body, rule) + closing + kReset + kCrLf;
  }
  EXPECT_EQ(Output("FLASH.TXT"), plain);
  EXPECT_EQ(Output("FLASH.ANS"), ansi);
}

// Widths 60, 80 and -1 expect the same 60-column lines: a negative width is not zero, so the
// notices are written, in the wide form.
INSTANTIATE_TEST_SUITE_P(Widths, WideNoticeTest,
                         ::testing::Values(WideCase{60, 12}, WideCase{80, 12}, WideCase{60, 0},
                                           WideCase{-1, 12}));

// A 60-column line becomes a left and a right half of 30, and a blank right half is left out. The
// blank-line byte thus gives one blank line, while the last line, with text on the right alone,
// gives a blank half and then its text. The rule is 39 long for a width of 40.
TEST_F(BuilderTest, NarrowNoticeSplitsLinesInHalves) {
  conference.noticeWidth = 40;
  HandMadeMessage m = MakeMessage(1992, 6, 1, 12, 0, 0, 4, "Halves",
                                  Pad("Left half only", 60) + Pad("Left", 30) + Pad("Right", 30) +
                                      "\xFF" + Rep(30, ' ') + Pad("Right only", 30));
  WriteMessages({m});
  Rebuild();

  const std::string rule = Rep(39, '-');
  const auto body = Body(m, m.headline,
                         {Pad("Left half only", 30), Pad("Left", 30), Pad("Right", 30),
                          Rep(30, ' '), Rep(30, ' '), Pad("Right only", 30)},
                         rule);
  EXPECT_EQ(Output("FLASH.TXT"), PlainBlock(body, rule) + "\f");
  EXPECT_EQ(Output("FLASH.ANS"), AnsiBlock(body, rule) + "\f" + kReset + kCrLf);
}

// Printer Paper and Banner trim the headline for the blocks after theirs.
TEST_F(BuilderTest, SubjectAsTheLayoutLeftTheHeadline) {
  const struct {
    std::int16_t outputStyle;
    std::string subject;
  } kCases[] = {{0, "Subject: " + Pad("Board moves", 30)},
                {1, "Subject: " + Pad("Board moves", 30)},
                {2, "Subject: " + Pad("Board moves", 30)},
                {3, "Subject: Board moves"},
                {4, "Subject: Board moves"}};
  WriteMessages({ThreeMessages()[0]});
  for (const auto& c : kCases) {
    conference.outputStyle = c.outputStyle;
    Rebuild();
    const std::string file = Output("FLASH.TXT");
    // The line end after the subject matters: without it the trimmed subject would also be found
    // at the start of a padded one.
    EXPECT_NE(file.find(kCrLf + c.subject + kCrLf), std::string::npos) << c.outputStyle;
    EXPECT_NE(Output("FLASH.ANS").find(kCrLf + c.subject + kCrLf), std::string::npos);
  }
}

TEST_F(BuilderTest, NoticeWidthZeroWritesNoNoticeFile) {
  conference.noticeWidth = 0;
  // Old files are put in place first, so the test shows that they are removed and not just left
  // unwritten.
  dir.Write("NEWS/FLASH.TXT", "old");
  dir.Write("NEWS/FLASH.ANS", "old");
  WriteMessages(ThreeMessages());
  Rebuild();
  EXPECT_FALSE(OutputExists("FLASH.TXT"));
  EXPECT_FALSE(OutputExists("FLASH.ANS"));
  EXPECT_TRUE(OutputExists("NEWS.ASC"));
}

TEST_F(BuilderTest, OnlyTheNamedNoticeFileIsWritten) {
  // A blank name turns off that one notice file and leaves the other alone.
  conference.asciiNoticeFile = Rep(12, ' ');
  WriteMessages(ThreeMessages());
  Rebuild();
  EXPECT_TRUE(OutputExists("FLASH.ANS"));
  EXPECT_FALSE(OutputExists("FLASH.TXT"));
}

}  // namespace
}  // namespace inkpost::testing
