#include "platform/video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkpost::platform {
namespace {

// Every cell tells where it was: the row in the character, the column in the attribute.
Video Marked() {
  Video video;
  for (int row = 0; row < Video::kRows; ++row) {
    for (int col = 0; col < Video::kColumns; ++col) {
      video.Put(row, col, {static_cast<std::uint8_t>('A' + row), static_cast<std::uint8_t>(col)});
    }
  }
  return video;
}

Cell From(int row, int col) {
  return {static_cast<std::uint8_t>('A' + row), static_cast<std::uint8_t>(col)};
}

TEST(VideoTest, ScrollUpMovesTheWindowsRowsAndFillsWhatComesFree) {
  const Cell blank{' ', 0x1E};
  struct Case {
    int lines;
    int row, col;  // a cell of the screen after the scroll
    Cell expected;
  } cases[] = {
      // The window is rows 2-5, columns 10-20.
      {1, 2, 10, From(3, 10)},
      {1, 4, 20, From(5, 20)},
      {1, 5, 10, blank},
      {1, 5, 20, blank},
      {2, 2, 15, From(4, 15)},
      {2, 3, 15, From(5, 15)},
      {2, 4, 15, blank},
      {0, 2, 10, blank},
      {4, 3, 12, blank},
      {9, 5, 20, blank},
      // Outside the window nothing moves.
      {1, 2, 9, From(2, 9)},
      {1, 2, 21, From(2, 21)},
      {1, 1, 10, From(1, 10)},
      {1, 6, 10, From(6, 10)},
  };
  for (const auto& c : cases) {
    Video video = Marked();
    video.ScrollUp(2, 10, 5, 20, c.lines, 0x1E);
    EXPECT_EQ(video.At(c.row, c.col), c.expected)
        << c.lines << " lines, cell " << c.row << "," << c.col;
  }
}

TEST(VideoTest, ScrollUpOfWholeRowsKeepsEveryRowInItsPlace) {
  const Cell blank{' ', 0x1E};
  struct Case {
    std::vector<int> scrolls;  // lines of each scroll of rows 2-5 in turn
    int row;
    Cell expected;  // in columns 0 and 79 alike
  } cases[] = {
      {{1}, 2, From(3, 0)},
      {{1}, 4, From(5, 0)},
      {{1}, 5, blank},
      {{1, 1}, 2, From(4, 0)},
      {{1, 1}, 3, From(5, 0)},
      {{1, 1}, 4, blank},
      {{2, 1}, 2, From(5, 0)},
      {{1, 2}, 2, From(5, 0)},
      {{1, 2}, 3, blank},
      {{1, 1, 1, 1}, 2, blank},
      {{0}, 3, blank},
      {{3, 1}, 5, blank},
      {{1, 1, 1}, 1, From(1, 0)},
      {{1, 1, 1}, 6, From(6, 0)},
      {{1, 1, 1}, 24, From(24, 0)},
  };
  for (const auto& c : cases) {
    Video video = Marked();
    for (int lines : c.scrolls) video.ScrollUp(2, 0, 5, Video::kColumns - 1, lines, 0x1E);
    for (int col : {0, Video::kColumns - 1}) {
      Cell expected = c.expected;
      if (!(expected == blank)) expected.attr = static_cast<std::uint8_t>(col);
      EXPECT_EQ(video.At(c.row, col), expected) << c.scrolls.size() << " scrolls, row " << c.row;
    }
  }
  // Writes after a scroll land in the row the cursor names.
  Video video = Marked();
  video.ScrollUp(2, 0, 5, Video::kColumns - 1, 1, 0x1E);
  video.Put(5, 3, {'z', 0x07});
  EXPECT_EQ(video.RowText(5).substr(0, 5), "   z ");
  EXPECT_EQ(video.RowText(4), std::string(Video::kColumns, 'F'));
}

}  // namespace
}  // namespace inkpost::platform
