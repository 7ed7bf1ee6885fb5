#include "platform/linux/renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace inkpost::platform {
namespace {

Frame Blank() { return Frame{}; }

void Put(Frame& frame, int row, int col, std::uint8_t ch, std::uint8_t attr) {
  frame.cells[row * Video::kColumns + col] = Cell{ch, attr};
}

TEST(RendererTest, AttributesMapPcColoursToSgr) {
  struct {
    std::uint8_t attribute;
    const char* sgr;
  } const cases[] = {
      {0x07, "\x1b[0;37;40m"},    // white on black
      {0x1F, "\x1b[0;97;44m"},    // bright white on blue
      {0x70, "\x1b[0;30;47m"},    // black on white: the status rows
      {0x4E, "\x1b[0;93;41m"},    // yellow on red
      {0x21, "\x1b[0;34;42m"},    // blue on green
      {0x36, "\x1b[0;33;46m"},    // brown on cyan
      {0x05, "\x1b[0;35;40m"},    // magenta
      {0x5A, "\x1b[0;92;45m"},    // bright green on magenta
      {0x8C, "\x1b[0;5;91;40m"},  // blinking bright red
      {0xF9, "\x1b[0;5;94;47m"},  // blinking bright blue on white
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AttributeSgr(c.attribute), c.sgr) << std::hex << int{c.attribute};
  }
}

TEST(RendererTest, ChangedCellIsMovedToColouredAndWritten) {
  Frame next = Blank();
  Put(next, 2, 5, 'A', 0x1F);
  EXPECT_EQ(RenderFrame(Blank(), next, {}), "\x1b[3;6H\x1b[0;97;44mA\x1b[1;1H");
}

TEST(RendererTest, UnchangedFrameSendsNothing) {
  Frame frame = Blank();
  Put(frame, 10, 10, 0xDB, 0x4E);
  frame.cursorRow = 3;
  EXPECT_EQ(RenderFrame(frame, frame, {}), "");

  Video video;
  Renderer renderer;
  EXPECT_NE(renderer.Update(video), "");
  EXPECT_EQ(renderer.Update(video), "");
  video.Put(0, 0, Cell{' ', 0x07});  // same cell again
  EXPECT_EQ(renderer.Update(video), "");
}

TEST(RendererTest, BoxAndArrowGlyphsAreUtf8) {
  Frame next = Blank();
  const std::uint8_t row[] = {0xC9, 0xCD, 0xBB, 0xB3, 0xDA, 0x18, 0x19};
  for (int col = 0; col < 7; ++col) Put(next, 0, col, row[col], 0x07);
  next.cursorCol = 7;
  // The cursor ends where writing left it: no move back.
  EXPECT_EQ(RenderFrame(Blank(), next, {}),
            "\x1b[0;37;40m"
            "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"  // ╔═╗
            "\xe2\x94\x82\xe2\x94\x8c"              // │┌
            "\xe2\x86\x91\xe2\x86\x93");            // ↑↓
}

TEST(RendererTest, StatusRowsInBlackOnWhite) {
  Frame next = Blank();
  for (int row = 23; row < 25; ++row) {
    for (int col = 0; col < Video::kColumns; ++col) Put(next, row, col, ' ', 0x70);
  }
  Put(next, 23, 0, 'X', 0x70);
  const std::string blanks79(79, ' ');
  const std::string blanks80(80, ' ');
  // After the 80th column the terminal waits to wrap: the next row needs a move.
  EXPECT_EQ(RenderFrame(Blank(), next, {}),
            "\x1b[24;1H\x1b[0;30;47mX" + blanks79 + "\x1b[25;1H" + blanks80 + "\x1b[1;1H");
}

TEST(RendererTest, UnknownTerminalIsClearedAndPaintedWithinItsSize) {
  Frame next = Blank();
  next.cursorRow = 24;  // below a 3-row terminal: hidden
  const std::string blanks(10, ' ');
  EXPECT_EQ(RenderFrame(std::nullopt, next, {3, 10}),
            "\x1b[0m\x1b[2J"
            "\x1b[1;1H\x1b[0;37;40m" +
                blanks + "\x1b[2;1H" + blanks + "\x1b[3;1H" + blanks + "\x1b[?25l");
}

TEST(RendererTest, CursorVisibilityFollowsTheFrame) {
  Frame shown = Blank();
  Frame hidden = shown;
  hidden.cursorVisible = false;
  EXPECT_EQ(RenderFrame(shown, hidden, {}), "\x1b[?25l");
  // Where a hidden cursor was left is not known: move it before showing it.
  Frame back = Blank();
  back.cursorRow = 5;
  back.cursorCol = 10;
  EXPECT_EQ(RenderFrame(hidden, back, {}), "\x1b[6;11H\x1b[?25h");
}

TEST(RendererTest, InvalidatedRendererPaintsEverythingAgain) {
  Video video;
  Renderer renderer;
  renderer.Update(video);
  renderer.Invalidate();
  const std::string again = renderer.Update(video);
  EXPECT_EQ(again.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_NE(again.find(std::string(80, ' ')), std::string::npos);
}

}  // namespace
}  // namespace inkpost::platform
