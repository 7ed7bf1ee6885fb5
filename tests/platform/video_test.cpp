#include "platform/video.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace inkpost::platform
