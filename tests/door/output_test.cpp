#include "door/output.h"

#include <gtest/gtest.h>

#include "support/door_session_fixture.h"

namespace inkpost::terminal {
namespace {

class OutputTest : public testing::DoorSessionTest {
 protected:
  void SetUp() override {
    s.door.pageLength = 23;  // so the page counter keeps its count
    machine.video().SetWindow(0, 22);
    for (int c = 0; c < 80; ++c) {
      machine.video().Put(23, c, {'S', 0x70});
      machine.video().Put(24, c, {'T', 0x70});
    }
  }
  void ExpectStatusRowsUntouched() {
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(machine.video().At(23, c), (platform::Cell{'S', 0x70}));
      ASSERT_EQ(machine.video().At(24, c), (platform::Cell{'T', 0x70}));
    }
  }
};

TEST_F(OutputTest, DoorPrintSendsTextLineEndThenBellToTheCallerOnly) {
  ConnectCaller();
  DoorPrint(s, "Conference not available", Bell::kOn, LineEnd::kOn);
  EXPECT_EQ(sent(), "Conference not available\r\n\a");
  EXPECT_EQ(Row(0), "Conference not available");
  EXPECT_EQ(machine.video().cursorRow(), 1);
  EXPECT_TRUE(machine.speaker_.sounds.empty());  // no bell on the local screen
  EXPECT_EQ(s.page.lineCount, 1);                // the line end passed the page counter
}

TEST_F(OutputTest, FlagsCountOnlyWhenTheyAreOne) {
  ConnectCaller();
  DoorPrint(s, "x", static_cast<Bell>(2), static_cast<LineEnd>(-1));
  EXPECT_EQ(sent(), "x");
}

TEST_F(OutputTest, LocalModeSendsNothingAtAll) {
  ConnectCaller();
  s.door.localMode = true;
  s.door.graphicsMode = true;
  DoorPrint(s, "hello", Bell::kOn, LineEnd::kOn);
  AnsiPrint(s, "\x1b[0;1;31m");
  NewLines(s, 3);
  ClearScreen(s);
  EraseChars(s, 2);
  EXPECT_EQ(sent(), "");
}

TEST_F(OutputTest, AnsiPrintNeedsGraphics) {
  ConnectCaller();
  AnsiPrint(s, "\x1b[0;1;31mX");
  EXPECT_EQ(sent(), "");
  EXPECT_EQ(Row(0), "");
  s.door.graphicsMode = true;
  AnsiPrint(s, "\x1b[0;1;31mX");
  EXPECT_EQ(sent(), "\x1b[0;1;31mX");
  EXPECT_EQ(machine.video().At(0, 0), (platform::Cell{'X', 0x0C}));
}

TEST_F(OutputTest, NewLinesGivesAtLeastOneLineEnd) {
  ConnectCaller();
  const struct {
    int count;
    std::string bytes;
  } kCases[] = {{0, "\r\n"}, {-4, "\r\n"}, {1, "\r\n"}, {3, "\r\n\r\n\r\n"}};
  for (const auto& c : kCases) {
    sent().clear();
    s.page.lineCount = 0;
    NewLines(s, c.count);
    EXPECT_EQ(sent(), c.bytes) << c.count;
    EXPECT_EQ(s.page.lineCount, static_cast<int>(c.bytes.size() / 2)) << c.count;
  }
}

TEST_F(OutputTest, ClearScreenIsFormFeedWithoutGraphicsAndKeepsStatusRows) {
  ConnectCaller();
  DoorPrint(s, "old text", Bell::kOff, LineEnd::kOn);
  s.page.lineCount = 7;
  ClearScreen(s);
  EXPECT_EQ(sent(), "old text\r\n\f");
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(machine.video().cursorRow(), 0);
  EXPECT_EQ(machine.video().cursorCol(), 0);
  EXPECT_EQ(s.page.lineCount, 7);  // not reset
  s.door.graphicsMode = true;
  ClearScreen(s);
  EXPECT_EQ(sent(), "old text\r\n\f\x1b[2J\x1b[H");  // a clear that also homes on every terminal
  ExpectStatusRowsUntouched();
}

TEST_F(OutputTest, EraseCharsSendsBackspaceBlankBackspace) {
  ConnectCaller();
  DoorPrint(s, "abcdef", Bell::kOff, LineEnd::kOff);
  EraseChars(s, 3);
  EXPECT_EQ(sent(), "abcdef\b \b\b \b\b \b");
  EXPECT_EQ(Row(0), "abc");
  EXPECT_EQ(machine.video().cursorCol(), 3);
  EraseChars(s, 0);
  EXPECT_EQ(sent().substr(sent().size() - 3), "\b \b");
}

TEST_F(OutputTest, LocalWriteScrollsOnlyTheWindow) {
  for (int r = 0; r < 23; ++r) machine.video().Put(r, 0, {static_cast<std::uint8_t>('a' + r), 7});
  machine.video().SetCursor(22, 5);
  // A text ending in CR LF on row 23: scrolled back before returning.
  CursorPosition at = LocalWrite(s, "end\r\n");
  EXPECT_EQ(at.row, 23);
  EXPECT_EQ(at.column, 1);
  EXPECT_EQ(Row(0), "b");
  EXPECT_EQ(Row(21), "w    end");
  EXPECT_EQ(Row(22), "");
  ExpectStatusRowsUntouched();

  // Two lines from row 23: the scroll comes just before the second line's first byte.
  machine.video().SetCursor(22, 0);
  at = LocalWrite(s, "one\r\ntwo");
  EXPECT_EQ(Row(21), "one");
  EXPECT_EQ(Row(22), "two");
  EXPECT_EQ(at.row, 23);
  EXPECT_EQ(at.column, 4);
  EXPECT_EQ(machine.video().At(22, 0).attr, machine.console().attribute());
  ExpectStatusRowsUntouched();
  // The freed row is light grey on black.
  EXPECT_EQ(machine.video().At(22, 10), (platform::Cell{' ', 0x07}));
}

TEST_F(OutputTest, LocalWriteScrollsAtEachWrapBelowTheWindow) {
  machine.video().SetCursor(22, 70);
  const std::string text = std::string(10, 'a') + std::string(80, 'b') + std::string(10, 'c');
  const CursorPosition at = LocalWrite(s, text);
  EXPECT_EQ(Row(20), std::string(70, ' ') + std::string(10, 'a'));
  EXPECT_EQ(Row(21), std::string(80, 'b'));
  EXPECT_EQ(Row(22), std::string(10, 'c'));
  EXPECT_EQ(at.row, 23);
  EXPECT_EQ(at.column, 11);
  ExpectStatusRowsUntouched();
}

TEST_F(OutputTest, LocalWriteOfNothingReportsWhereTheCursorIs) {
  machine.video().SetCursor(4, 9);
  const CursorPosition at = LocalWrite(s, "");
  EXPECT_EQ(at.row, 5);
  EXPECT_EQ(at.column, 10);
}

TEST_F(OutputTest, FileMissing) {
  dir.Write("NEWS.ASC", "x");
  EXPECT_EQ(FileMissing(s, "news.asc"), 0);
  EXPECT_EQ(FileMissing(s, "NOPE.ASC"), 1);
  std::unique_ptr<platform::File> locked;
  ASSERT_EQ(machine.files().Open("NEWS.ASC", platform::Access::kReadWrite,
                                 platform::Share::kDenyAll, locked),
            platform::DosError::kNone);
  EXPECT_EQ(FileMissing(s, "NEWS.ASC"), 1);  // locked against sharing
}

}  // namespace
}  // namespace inkpost::terminal
