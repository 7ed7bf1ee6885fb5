#include "platform/video.h"

#include <algorithm>
#include <cstring>

namespace inkpost::platform {

void Video::Fill(int row, int col, int count, std::uint8_t attr) {
  if (col == 0 && count == kColumns) {
    // The whole row, as every scroll of the text window clears: a size the
    // compiler knows, so no call.
    std::memset(Chars(row), ' ', kColumns);
    std::memset(Attrs(row), attr, kColumns);
    return;
  }
  std::memset(Chars(row) + col, ' ', static_cast<std::size_t>(count));
  std::memset(Attrs(row) + col, attr, static_cast<std::size_t>(count));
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
  if (width == kColumns && lines == 1) {
    // A line feed at the window's foot, once a line of a display: one entry
    // of the table goes round.
    const std::uint8_t off = rowPlace_[top];
    std::memmove(&rowPlace_[top], &rowPlace_[top + 1], static_cast<std::size_t>(bottom - top));
    rowPlace_[bottom] = off;
    Fill(bottom, 0, kColumns, fillAttr);
    ++version_;
    return;
  }
  if (width == kColumns) {
    // Whole rows: the rows that scroll off come back at the bottom, cleared.
    std::array<std::uint8_t, kRows> off;
    std::copy_n(rowPlace_.begin() + top, lines, off.begin());
    std::copy(rowPlace_.begin() + top + lines, rowPlace_.begin() + bottom + 1,
              rowPlace_.begin() + top);
    std::copy_n(off.begin(), lines, rowPlace_.begin() + bottom + 1 - lines);
  } else {
    for (int row = top; row + lines <= bottom; ++row) {
      std::memmove(Chars(row) + left, Chars(row + lines) + left, static_cast<std::size_t>(width));
      std::memmove(Attrs(row) + left, Attrs(row + lines) + left, static_cast<std::size_t>(width));
    }
  }
  for (int row = std::max(top, bottom - lines + 1); row <= bottom; ++row) {
    Fill(row, left, width, fillAttr);
  }
  ++version_;
}

void Video::WriteCharKeepAttribute(std::uint8_t ch) {
  Chars(cursorRow_)[cursorCol_] = ch;
  ++version_;
}

std::string Video::RowText(int row) const {
  return std::string(reinterpret_cast<const char*>(Chars(row)), kColumns);
}

}  // namespace inkpost::platform
