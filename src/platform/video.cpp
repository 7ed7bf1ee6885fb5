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
  for (int row = top; row <= bottom; ++row) {
    const int from = row + lines;
    for (int col = left; col <= right; ++col) {
      cells_[row * kColumns + col] =
          from <= bottom ? cells_[from * kColumns + col] : Cell{' ', fillAttr};
    }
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
