#include "platform/video.h"

#include <algorithm>

namespace inkpost::platform {

void Video::Put(int row, int col, Cell cell) {
  if (row < 0 || row >= kRows || col < 0 || col >= kColumns) return;
  cells_[row * kColumns + col] = cell;
  ++version_;
}

void Video::SetCursor(int row, int col) {
  cursorRow_ = std::clamp(row, 0, kRows - 1);
  cursorCol_ = std::clamp(col, 0, kColumns - 1);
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
  // Each row of the window moves with one copy; the rows that come free are filled.
  const int width = right - left + 1;
  for (int row = top; row + lines <= bottom; ++row) {
    std::copy_n(&cells_[(row + lines) * kColumns + left], width, &cells_[row * kColumns + left]);
  }
  for (int row = std::max(top, bottom - lines + 1); row <= bottom; ++row) {
    std::fill_n(&cells_[row * kColumns + left], width, Cell{' ', fillAttr});
  }
  ++version_;
}

void Video::WriteCharKeepAttribute(std::uint8_t ch) {
  cells_[cursorRow_ * kColumns + cursorCol_].ch = ch;
  ++version_;
}

std::string Video::RowText(int row) const {
  std::string text;
  for (int col = 0; col < kColumns; ++col) text += static_cast<char>(At(row, col).ch);
  return text;
}

}  // namespace inkpost::platform
