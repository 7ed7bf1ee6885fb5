#include "platform/video.h"

#include <algorithm>

namespace inkpost::platform {

void Video::PutRun(int row, int col, const std::uint8_t* chars, std::size_t count,
                   std::uint8_t attr) {
  if (row < 0 || row >= kRows || col < 0 || col >= kColumns) return;
  const std::size_t room = static_cast<std::size_t>(kColumns - col);
  Cell* cell = Row(row) + col;
  for (std::size_t i = 0; i < std::min(count, room); ++i) cell[i] = Cell{chars[i], attr};
  ++version_;
}

void Video::SetCursorShape(int startLine, int endLine) {
  cursorStart_ = startLine & 0x1F;
  cursorEnd_ = endLine & 0x1F;
  cursorVisible_ = (startLine & 0x20) == 0;
  ++version_;
}

void Video::SetWindow(int top, int bottom) {
  windowTop_ = std::clamp(top, 0, kRows - 1);
  windowBottom_ = std::clamp(bottom, windowTop_, kRows - 1);
}

void Video::ScrollUp(int top, int left, int bottom, int right, int lines, std::uint8_t fillAttr) {
  top = std::clamp(top, 0, kRows - 1);
  bottom = std::clamp(bottom, top, kRows - 1);
  left = std::clamp(left, 0, kColumns - 1);
  right = std::clamp(right, left, kColumns - 1);
  const int height = bottom - top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  // Part rows move with one copy each; the rows that come free are filled.
  const int width = right - left + 1;
  if (width == kColumns) {
    // Whole rows: the rows that scroll off come back at the bottom, cleared.
    std::rotate(rowPlace_.begin() + top, rowPlace_.begin() + top + lines,
                rowPlace_.begin() + bottom + 1);
  } else {
    for (int row = top; row + lines <= bottom; ++row) {
      std::copy_n(Row(row + lines) + left, width, Row(row) + left);
    }
  }
  for (int row = std::max(top, bottom - lines + 1); row <= bottom; ++row) {
    std::fill_n(Row(row) + left, width, Cell{' ', fillAttr});
  }
  ++version_;
}

void Video::WriteCharKeepAttribute(std::uint8_t ch) {
  Row(cursorRow_)[cursorCol_].ch = ch;
  ++version_;
}

std::string Video::RowText(int row) const {
  std::string text;
  for (int col = 0; col < kColumns; ++col) text += static_cast<char>(At(row, col).ch);
  return text;
}

}  // namespace inkpost::platform
