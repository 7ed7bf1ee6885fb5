// The PC's 80x25 colour text screen (video page 0) as the BIOS video service
// sees it: cells of character and attribute, a cursor with a shape, and the
// text window that teletype output and scrolling stay inside.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace inkpost::platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class Video {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr std::uint8_t kDefaultAttribute = 0x07;

  // Rows and columns are 0-based here, as the BIOS counts them.
  Cell At(int row, int col) const { return {Chars(row)[col], Attrs(row)[col]}; }
  void Put(int row, int col, Cell cell) {
    if (row < 0 || row >= kRows || col < 0 || col >= kColumns) return;
    Chars(row)[col] = cell.ch;
    Attrs(row)[col] = cell.attr;
    ++version_;
  }

  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  // Inlined: a console run moves the cursor once for every glyph run and sequence.
  [[gnu::always_inline]] void SetCursor(int row, int col) {
    cursorRow_ = std::clamp(row, 0, kRows - 1);
    cursorCol_ = std::clamp(col, 0, kColumns - 1);
    ++version_;
  }
  // Scan lines of the cursor cell; a start line with bit 5 set hides it.
  void SetCursorShape(int startLine, int endLine);
  bool cursorVisible() const { return cursorVisible_; }
  void ShowCursor(bool visible) {
    cursorVisible_ = visible;
    ++version_;
  }
  int cursorStartLine() const { return cursorStart_; }
  int cursorEndLine() const { return cursorEnd_; }

  // The text window: whole rows from top to bottom (inclusive).
  void SetWindow(int top, int bottom);
  int windowTop() const { return windowTop_; }
  int windowBottom() const { return windowBottom_; }

  // BIOS scroll-up: lines 0 clears the rectangle; freed rows get fillAttr.
  void ScrollUp(int top, int left, int bottom, int right, int lines, std::uint8_t fillAttr);
  // BIOS write-character-only: the cell keeps its attribute; the cursor stays.
  void WriteCharKeepAttribute(std::uint8_t ch);

  // The characters of a row, for tests and diagnostics.
  std::string RowText(int row) const;
  // Grows with every change; the renderer repaints when it moved.
  std::uint64_t version() const { return version_; }

 private:
  friend class Console;  // its runs of text write a row's cells directly
  // Rows are kept in any order behind a table, so that scrolling whole rows
  // moves entries of the table, not the cells. Characters and attributes lie
  // apart: a run of text is one copy and one fill.
  std::uint8_t* Chars(int row) { return &chars_[rowPlace_[row] * kColumns]; }
  const std::uint8_t* Chars(int row) const { return &chars_[rowPlace_[row] * kColumns]; }
  std::uint8_t* Attrs(int row) { return &attrs_[rowPlace_[row] * kColumns]; }
  const std::uint8_t* Attrs(int row) const { return &attrs_[rowPlace_[row] * kColumns]; }
  // count cells of a row from col on: blanks in attr.
  void Fill(int row, int col, int count, std::uint8_t attr);
  static constexpr std::array<std::uint8_t, kRows> InOrder() {
    std::array<std::uint8_t, kRows> places{};
    for (int row = 0; row < kRows; ++row) places[row] = static_cast<std::uint8_t>(row);
    return places;
  }

  static constexpr std::size_t kCells = kColumns * kRows;
  static constexpr std::array<std::uint8_t, kCells> Filled(std::uint8_t value) {
    std::array<std::uint8_t, kCells> plane{};
    plane.fill(value);
    return plane;
  }
  std::array<std::uint8_t, kCells> chars_ = Filled(' ');
  std::array<std::uint8_t, kCells> attrs_ = Filled(kDefaultAttribute);
  std::array<std::uint8_t, kRows> rowPlace_ = InOrder();
  int cursorRow_ = 0;
  int cursorCol_ = 0;
  int cursorStart_ = 6;
  int cursorEnd_ = 7;
  bool cursorVisible_ = true;
  int windowTop_ = 0;
  int windowBottom_ = kRows - 1;
  std::uint64_t version_ = 0;
};

}  // namespace inkpost::platform
