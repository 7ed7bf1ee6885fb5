// The colour editor behind the menu's U key, in whole scripted calls: the
// caller's bytes, the attributes it builds and the record the U key stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/menu_call.h"

namespace inkpost::core {
namespace {

constexpr std::size_t kRecord = 161;
constexpr std::size_t kStyleOffset = 145;
constexpr std::size_t kColourOffsets[] = {147, 149, 151, 153, 155, 157};
constexpr char kOldColour = 0x4E;  // yellow on red: any write of a new colour shows
const std::string kPrompt = " Enter your selection => ";
const std::string kMenuStart = ESC + "[2J" + ESC + "[H" + ESC + "[0;1;36m" + "      Inkpost  1.0";

const std::string kChart =
    ESC + "[2J" + ESC + "[H" + ESC + "[0;1;36m" +
    "COLORS      BACKGROUND    FOREGROUND     BRIGHT  " + CRLF + std::string(50, '-') + CRLF +
    " BLACK         [ 0 ]         [ 0 ]       [  8 ]  " + CRLF +
    "  BLUE         [ 1 ]         [ 1 ]       [  9 ]  " + CRLF +
    " GREEN         [ 2 ]         [ 2 ]       [ 10 ]  " + CRLF +
    "  CYAN         [ 3 ]         [ 3 ]       [ 11 ]  " + CRLF +
    "   RED         [ 4 ]         [ 4 ]       [ 12 ]  " + CRLF +
    "PURPLE         [ 5 ]         [ 5 ]       [ 13 ]  " + CRLF +
    "YELLOW         [ 6 ]         [ 6 ]       [ 14 ]  " + CRLF +
    " WHITE         [ 7 ]         [ 7 ]       [ 15 ]  " + CRLF + CRLF +
    "Select the area to change (ie, border) and then" + CRLF +
    "enter the color choice as 15 on 1 (for bright white on blue)" + CRLF + CRLF +
    "{Q}uit, 1=BBSname, 2=Header, 3=Headline, 4=Border, 5=Line1, 6=Line2  => ";

const std::string kAnyKey = ESC + "[1;33;40mPress [" + ESC + "[31mAny Key" + ESC +
                            "[33m] To Continue" + ESC + "[0m " + ESC + "[28D" + ESC + "[K" + ESC +
                            "[0;1;33m";

std::string Updating(const std::string& area) { return CRLF + "Updating => " + area + CRLF; }

// A question in green with the answer echoed in white.
std::string Asked(const std::string& question, const std::string& typed) {
  return ESC + "[0;1;32m" + question + " Color => " + ESC + "[0;1;37m" + typed + CRLF;
}

std::string Selected(const std::string& foreground, const std::string& background) {
  return " Blink Foreground {y/N} => " + CRLF + " Selected: " + foreground + " on " + background +
         CRLF + kAnyKey;
}

// What the first command sent: from the menu's prompt to the next menu.
std::string FirstCommand(const std::string& sent) {
  const std::size_t start = sent.find(kPrompt) + kPrompt.size();
  return sent.substr(start, sent.find(kMenuStart, start) - start);
}

class ColourEditorTest : public MainMenuTest {
 protected:
  // The board with every colour of every conference set to kOldColour.
  std::string WriteColouredBoard(const Call& call = {}) {
    WriteBoard(call);
    std::string cnf = dir.Read("QUARV.CNF");
    for (std::size_t record = 0; record < 100; ++record)
      for (std::size_t offset : kColourOffsets) cnf[record * kRecord + offset] = kOldColour;
    dir.Write("QUARV.CNF", cnf);
    return cnf;
  }

  void Script(const std::vector<std::string>& pieces) {
    double at = 1;
    for (const auto& piece : pieces) machine.TypeCaller(piece, at++);
  }
};

TEST_F(ColourEditorTest, BlinkingYellowOnBlueHeader) {
  std::string expected = WriteColouredBoard();
  expected[149] = static_cast<char>(0x9E);  // 1 x 16 + 14 + 128
  expected[150] = 0;
  Script({"u", "2", "1\r", "14\r", "Y", " ", "q", "q"});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(FirstCommand(sent()), kChart + Updating("HEADER") + Asked("Background", "1") +
                                      Asked("Foreground", "14") + Selected("YELLOW", "BLUE  ") +
                                      kChart);
  EXPECT_EQ(dir.Read("QUARV.CNF"), expected);
}

TEST_F(ColourEditorTest, BackgroundOutOfRangeAsksForTheAreaAgain) {
  std::string expected = WriteColouredBoard();
  expected[153] = 0x23;  // green on cyan
  expected[154] = 0;
  Script({"u", "4", "8\r", "9\r", "2\r", "3\r", "n", " ", "q", "q"});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(FirstCommand(sent()),
            kChart + Updating("BORDER  ") + Asked("Background", "8") + Updating("BORDER  ") +
                Asked("Background", "9") + Updating("BORDER  ") + Asked("Background", "2") +
                Asked("Foreground", "3") + Selected("CYAN", "GREEN ") + kChart);
  EXPECT_EQ(dir.Read("QUARV.CNF"), expected);
}

TEST_F(ColourEditorTest, ForegroundOutOfRangeAsksOnlyForTheForegroundAgain) {
  const struct {
    const char* background;
    const char* backgroundName;
    char attribute;
  } kCases[] = {{"0", "BLACK ", 0x0C}, {"5", "PURPLE", 0x5C}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.background);
    machine.line_.sent.clear();
    std::string expected = WriteColouredBoard();
    expected[155] = c.attribute;
    expected[156] = 0;
    Script(
        {"u", "5", std::string(c.background) + "\r", "16\r", "-1\r", "12\r", "N", " ", "q", "q"});
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(FirstCommand(sent()),
              kChart + Updating("LINE 1  ") + Asked("Background", c.background) +
                  Asked("Foreground", "16") + Asked("Foreground", "-1") +
                  Asked("Foreground", "12") + Selected("LT. RED", c.backgroundName) + kChart);
    EXPECT_EQ(dir.Read("QUARV.CNF"), expected);
  }
}

TEST_F(ColourEditorTest, AnswersAreReadAsNumbersAndBuiltIntoTheAttributeAndNames) {
  const struct {
    const char* area;
    const char* background;
    const char* foreground;
    const char* blink;
    std::size_t offset;
    unsigned char attribute;
    const char* selected;
  } kCases[] = {
      // How answers are read.
      {"6", "", "", "N", 157, 0x00, "BLACK on BLACK "},         // empty answers: black
      {"1", "x", "x", "n", 147, 0x00, "BLACK on BLACK "},       // letters: black
      {"3", "7", ".9", "N", 151, 0x70, "BLACK on WHITE"},       // below 1 counts as 0
      {"2", "7", "15", "y", 149, 0xFF, "LT. WHITE on WHITE"},   // lower-case y blinks
      {"4", "6", "6", "\r", 153, 0x66, "BROWN on BROWN "},      // any other key: no blink
      {"2", "1", "15", "N", 149, 0x1F, "LT. WHITE on BLUE  "},  // the chart's own example
      // The other colour names; blink never changes the name.
      {"5", "2", "1", "N", 155, 0x21, "BLUE on GREEN "},
      {"6", "3", "2", "N", 157, 0x32, "GREEN on CYAN  "},
      {"1", "4", "3", "N", 147, 0x43, "CYAN on RED   "},
      {"2", "5", "4", "N", 149, 0x54, "RED on PURPLE"},
      {"3", "0", "5", "N", 151, 0x05, "PURPLE on BLACK "},
      {"4", "1", "7", "Y", 153, 0x97, "WHITE on BLUE  "},
      {"5", "0", "8", "N", 155, 0x08, "GRAY on BLACK "},
      {"6", "3", "9", "Y", 157, 0xB9, "LT. BLUE on CYAN  "},
      {"1", "5", "10", "N", 147, 0x5A, "LT. GREEN on PURPLE"},
      {"2", "6", "11", "N", 149, 0x6B, "LT. CYAN on BROWN "},
      {"3", "4", "12", "N", 151, 0x4C, "LT. RED on RED   "},
      {"4", "4", "13", "Y", 153, 0xCD, "LT. PURPLE on RED   "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.area) + ": " + c.foreground + " on " + c.background);
    machine.line_.sent.clear();
    std::string expected = WriteColouredBoard();
    expected[c.offset] = static_cast<char>(c.attribute);
    expected[c.offset + 1] = 0;
    Script({"u", c.area, std::string(c.background) + "\r", std::string(c.foreground) + "\r",
            c.blink, " ", "q", "q"});
    ASSERT_EQ(Run(), 0);
    const std::string line = CRLF + " Selected: " + c.selected + CRLF;
    EXPECT_NE(FirstCommand(sent()).find(line), std::string::npos) << FirstCommand(sent());
    EXPECT_EQ(dir.Read("QUARV.CNF"), expected);
  }
}

TEST_F(ColourEditorTest, OtherKeysRedrawTheChartAndChangeNothing) {
  const std::string board = WriteColouredBoard();
  Script({"u", "7", "0", "x", "\r", "q", "q"});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(FirstCommand(sent()), kChart + kChart + kChart + kChart + kChart);
  EXPECT_EQ(dir.Read("QUARV.CNF"), board);
}

TEST_F(ColourEditorTest, QuitAtOnceStoresTheRecordAsAnotherNodeLeftIt) {
  const std::string board = WriteColouredBoard({.otherConferences = {{5, "Fifth"}}});
  // Changed on disk by another node after conference 5 was loaded: U
  // changes no colour, so the stored record stays as that node left it.
  std::string changed = board;
  changed[kStyleOffset] = 4;
  changed[5 * kRecord + kStyleOffset] = 4;
  machine.At(2.5, [&] { dir.Write("QUARV.CNF", changed); });
  Script({"c", "5\r", "", "u", "q", "q"});
  const std::string expected = changed;
  std::vector<std::string> rows;
  std::vector<int> attributes;
  machine.At(4.5, [&] {
    for (int r = 0; r < 15; ++r) {
      rows.push_back(machine.video().RowText(r));
      attributes.push_back(machine.video().At(r, 0).attr);
    }
  });
  ASSERT_EQ(Run(), 0);
  const std::size_t u = sent().find(kPrompt + kChart);
  ASSERT_NE(u, std::string::npos);
  EXPECT_EQ(sent().substr(u + kPrompt.size(), kChart.size() + kMenuStart.size()),
            kChart + kMenuStart);
  EXPECT_EQ(dir.Read("QUARV.CNF"), expected);
  // The sysop sees the chart in bright cyan too.
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0], Field("COLORS      BACKGROUND    FOREGROUND     BRIGHT  ", 80));
  EXPECT_EQ(rows[9], Field(" WHITE         [ 7 ]         [ 7 ]       [ 15 ]  ", 80));
  EXPECT_EQ(rows[14],
            Field("{Q}uit, 1=BBSname, 2=Header, 3=Headline, 4=Border, 5=Line1, 6=Line2  => ", 80));
  for (int r : {0, 9, 14}) EXPECT_EQ(attributes[r], 0x0B) << "row " << r + 1;
}

}  // namespace
}  // namespace inkpost::core
