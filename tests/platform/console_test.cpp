#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_machine.h"

namespace inkpost::platform {
namespace {

struct ConsoleTest : ::testing::Test {
  Video video;
  FakeSpeaker speaker;
  Console console{video, speaker};
};

TEST_F(ConsoleTest, TextTakesTheCurrentAttributeAndAdvances) {
  console.Write("\x1b[0;1;33mAB");
  EXPECT_EQ(video.At(0, 0), (Cell{'A', 0x0E}));
  EXPECT_EQ(video.At(0, 1), (Cell{'B', 0x0E}));
  EXPECT_EQ(video.cursorCol(), 2);
}

TEST_F(ConsoleTest, SgrTranslatesAnsiColoursToPcOrder) {
  struct Case {
    const char* sequence;
    std::uint8_t attribute;
  } cases[] = {
      {"\x1b[0;37m", 0x07},    {"\x1b[0;1;36m", 0x0B},  {"\x1b[0;1;31m", 0x0C},
      {"\x1b[1;37;44m", 0x1F}, {"\x1b[5;1;37m", 0x8F},  {"\x1b[0;37;0m", 0x07},
      {"\x1b[1;33;40m", 0x0E}, {"\x1b[0;34;46m", 0x31}, {"\x1b[m", 0x07},
  };
  for (const auto& c : cases) {
    console.SetAttribute(0x07);
    console.Write(c.sequence);
    EXPECT_EQ(console.attribute(), c.attribute) << c.sequence + 1;
    console.SetAttribute(0x07);  // a serial line may hand it over a byte at a time
    for (const char* p = c.sequence; *p; ++p) console.Write(std::string_view(p, 1));
    EXPECT_EQ(console.attribute(), c.attribute) << c.sequence + 1 << " a byte at a time";
  }
}

// ANSI art repeats its colour sequences: one met again acts on the
// attribute of the moment as it did the first time, and reverse and
// concealed still act on the colours they meet.
TEST_F(ConsoleTest, AColourSequenceMetAgainActsOnTheAttributeOfTheMoment) {
  struct Step {
    const char* sequence;
    std::uint8_t attribute;  // of the X after it
  } steps[] = {
      {"1;33", 0x0E},  // bright yellow on black
      {"0;44", 0x17},  // white on blue
      {"1;33", 0x1E},  // again: the blue stays
      {"7", 0x69},     // reverse: blue on yellow, still bright
      {"7", 0x1E},     // and back
      {"0;44", 0x17},  // again, from another attribute
      {"8", 0x11},     // concealed: blue on blue
      {"1;33", 0x1E},  // again
  };
  std::string text;
  for (const Step& step : steps) text += std::string("\x1b[") + step.sequence + "mX";
  text += std::string(20, '.');  // the last sequences, too, lie inside a long text
  for (const bool byteAtATime : {false, true}) {
    video.SetCursor(0, 0);
    console.SetAttribute(0x07);
    if (byteAtATime) {
      for (const char c : text) console.Write(std::string_view(&c, 1));
    } else {
      console.Write(text);
    }
    for (std::size_t i = 0; i < std::size(steps); ++i)
      EXPECT_EQ(video.At(0, static_cast<int>(i)), (Cell{'X', steps[i].attribute}))
          << i << (byteAtATime ? " a byte at a time" : "");
  }
}

TEST_F(ConsoleTest, SequenceSplitAcrossWritesActsTheSame) {
  console.Write("\x1b[");
  console.Write("1;3");
  console.Write("2mX");
  EXPECT_EQ(video.At(0, 0), (Cell{'X', 0x0A}));
}

TEST_F(ConsoleTest, LineFeedAtWindowBottomLeavesTheWindowForTheDoorToScroll) {
  video.SetWindow(0, 22);
  video.SetCursor(22, 5);
  console.Write("\r\n");
  EXPECT_EQ(video.cursorRow(), 23);
  EXPECT_EQ(video.cursorCol(), 0);
}

TEST_F(ConsoleTest, LineFeedOnLastScreenRowScrollsTheScreen) {
  video.Put(1, 0, Cell{'Q', 0x07});
  video.SetCursor(24, 0);
  console.Write("\n");
  EXPECT_EQ(video.At(0, 0).ch, 'Q');
  EXPECT_EQ(video.cursorRow(), 24);
}

TEST_F(ConsoleTest, CursorMovesSaveRestoreAndErase) {
  console.Write("HELLO WORLD");
  console.Write("\x1b[s\x1b[6D\x1b[K");
  EXPECT_EQ(video.RowText(0).substr(0, 11), "HELLO      ");
  console.Write("\x1b[u");
  EXPECT_EQ(video.cursorCol(), 11);
  console.Write("\x1b[3;10H");
  EXPECT_EQ(video.cursorRow(), 2);
  EXPECT_EQ(video.cursorCol(), 9);
}

TEST_F(ConsoleTest, CursorMovesStopAtTheWindowsEdges) {
  video.SetWindow(2, 22);  // the door's window: rows 24 and 25 are the status rows
  struct Case {
    int row, col;
    const char* sequence;
    int toRow, toCol;
  } cases[] = {
      {20, 5, "\x1b[5B", 22, 5},     // CUD: cursor down, no further than the window's last row
      {22, 5, "\x1b[B", 22, 5},      // CUD at the last row
      {4, 5, "\x1b[30A", 2, 5},      // CUU: cursor up, no further than the window's first row
      {4, 5, "\x1b[2A", 2, 5},       // CUU exactly to the first row
      {10, 5, "\x1b[9D", 10, 0},     // CUB: cursor back, no further than the first column
      {10, 5, "\x1b[40;3H", 22, 2},  // CUP: a row below the window is its last row
      {10, 5, "\x1b[1;1H", 2, 0},    // CUP counts rows from the window's top
  };
  for (const auto& c : cases) {
    video.SetCursor(c.row, c.col);
    console.Write(c.sequence);
    EXPECT_EQ(video.cursorRow(), c.toRow) << c.sequence + 1;
    EXPECT_EQ(video.cursorCol(), c.toCol) << c.sequence + 1;
  }
}

TEST_F(ConsoleTest, RestoreReturnsToTheSavedRowAndColumn) {
  video.SetCursor(5, 7);
  console.Write("\x1b[s\x1b[12;40Hmoved\x1b[u*");
  EXPECT_EQ(video.At(5, 7).ch, '*');
  EXPECT_EQ(video.cursorRow(), 5);
  EXPECT_EQ(video.cursorCol(), 8);
}

TEST_F(ConsoleTest, ClearScreenClearsOnlyTheWindow) {
  video.SetWindow(0, 22);
  video.Put(23, 0, Cell{'S', 0x70});
  console.Write("abc\x1b[2J");
  EXPECT_EQ(video.At(0, 0).ch, ' ');
  EXPECT_EQ(video.At(23, 0), (Cell{'S', 0x70}));
  EXPECT_EQ(video.cursorRow(), 0);
}

TEST_F(ConsoleTest, BackspaceBellAndWrap) {
  console.Write("AB\bC\a");
  EXPECT_EQ(video.RowText(0).substr(0, 2), "AC");
  ASSERT_EQ(speaker.sounds.size(), 1u);
  video.SetCursor(0, 79);
  console.Write("Z");
  EXPECT_EQ(video.At(0, 79).ch, 'Z');
  EXPECT_EQ(video.cursorRow(), 1);
  EXPECT_EQ(video.cursorCol(), 0);
}

TEST_F(ConsoleTest, OverlongParameterListsAndUnknownSequencesAreHarmless) {
  std::string many = "\x1b[";
  for (int i = 0; i < 40; ++i) many += "1;";
  many += "99999999999m";
  console.Write(many);
  console.Write("\x1b[5zOK");
  EXPECT_EQ(video.RowText(0).substr(0, 2), "OK");
}

TEST_F(ConsoleTest, RunsOfTextWrapAtTheRowsEnd) {
  video.SetCursor(3, 75);
  // Control bytes the console does not act on are glyphs, shown in the run.
  console.Write(
      "\x1b[1;33mab\x01\x7f\xcd"
      "cdefgh");
  EXPECT_EQ(video.At(3, 75), (Cell{'a', 0x0E}));
  EXPECT_EQ(video.At(3, 77), (Cell{0x01, 0x0E}));
  EXPECT_EQ(video.At(3, 79), (Cell{0xCD, 0x0E}));
  EXPECT_EQ(video.RowText(4).substr(0, 7), "cdefgh ");
  EXPECT_EQ(video.cursorRow(), 4);
  EXPECT_EQ(video.cursorCol(), 6);
}

// Glyph runs with a control byte at each place of an eight-byte word: one
// the console shows (0x01, 0x1F), then one it acts on.
std::string ControlsAtEveryPlace() {
  std::string text;
  for (int at = 0; at < 16; ++at) {
    text += std::string(static_cast<std::size_t>(at), 'a') + "\x01" + "bcdefghij" + "\x1f" +
            std::string(static_cast<std::size_t>(at), 'k') + (at % 2 ? "\r\n" : "\tq\b");
  }
  return text;
}

TEST_F(ConsoleTest, WholeTextsAndSingleBytesLeaveTheSameScreen) {
  const std::string texts[] = {
      ControlsAtEveryPlace(),
      std::string(200, 'x') + "\r\n" + std::string(79, 'y') + "z\tq\bw",
      "\x1b[0;1;31m" + std::string(85, '\xcd') + "\x1b[2J\x1b[5;70Habcdefghijklmnop\a",
      "one\ntwo\r\x1b[s\x1b[3Cthree\x1b[u\x1b[K" + std::string(300, '-'),
      "\x1b[24;1H" + std::string(170, 'e') + "\x1bxfree ESC",
      "\x1b[?25l" + std::string(13, 'g') + "\x01" + std::string(20, 'h') +
          "\x1b[1;32;40mvwx\x1b[0;3",
  };
  for (const std::string& text : texts) {
    Video whole, single;
    FakeSpeaker s1, s2;
    Console a{whole, s1}, b{single, s2};
    whole.SetWindow(0, 22);
    single.SetWindow(0, 22);
    a.Write(text);
    for (char c : text) b.Write(static_cast<std::uint8_t>(c));
    for (int row = 0; row < Video::kRows; ++row) {
      for (int col = 0; col < Video::kColumns; ++col) {
        ASSERT_EQ(whole.At(row, col), single.At(row, col)) << row << "," << col << ": " << text;
      }
    }
    EXPECT_EQ(whole.cursorRow(), single.cursorRow());
    EXPECT_EQ(whole.cursorCol(), single.cursorCol());
    EXPECT_EQ(a.attribute(), b.attribute());
    EXPECT_EQ(s1.sounds.size(), s2.sounds.size());
  }
}

}  // namespace
}  // namespace inkpost::platform
