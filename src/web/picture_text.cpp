#include "web/picture_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "web/ansi_html.h"
#include "web/sgr.h"

namespace inkpost::web {

namespace {

struct Cell {
  unsigned char glyph = ' ';
  Attributes colours;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen() : rows_(kPictureRows) {}

  void Put(unsigned char glyph, const Attributes& a) {
    if (column_ == kScreenColumns) {
      column_ = 0;
      NextRow();
    }
    if (ended_) return;
    rows_[row_][column_] = {glyph, a};
    height_ = std::max(height_, row_ + 1);
    ++column_;
  }
  // A line end, a wrap or a page break past the last row would scroll: the picture ends.
  void NextRow() {
    if (row_ + 1 >= kPictureRows)
      ended_ = true;
    else
      ++row_;
  }
  // Cursor moves stop at the screen's edges, as a terminal's do.
  void Down(int n) { row_ = std::min(kPictureRows - 1, row_ + n); }
  void Up(int n) { row_ = std::max(0, row_ - n); }
  void Forward(int n) { column_ = std::min(kScreenColumns - 1, column_ + n); }
  void Back(int n) { column_ = std::max(0, std::min(column_, kScreenColumns - 1) - n); }
  void Return() { column_ = 0; }
  void Move(int row, int column) {
    row_ = std::clamp(row, 0, kPictureRows - 1);
    column_ = std::clamp(column, 0, kScreenColumns - 1);
  }
  void Tab(const Attributes& a) {
    do Put(' ', a);
    while (!ended_ && column_ % kTabStop != 0 && column_ < kScreenColumns);
  }
  void PageBreak() {
    if (column_ > 0) NextRow();
    NextRow();
    column_ = 0;
    if (!ended_) height_ = std::max(height_, row_);
  }
  bool ended() const { return ended_; }
  void EraseLine(const Attributes& a) {
    for (int c = std::min(column_, kScreenColumns); c < kScreenColumns; ++c)
      rows_[row_][c] = {' ', a};
  }
  void EraseAll() {
    std::fill(rows_.begin(), rows_.end(), Row{});
    height_ = 0;
    row_ = column_ = 0;
  }
  void Save() { saved_ = {row_, column_}; }
  void Restore() { Move(saved_[0], saved_[1]); }

  std::string Text() const;

 private:
  using Row = std::array<Cell, kScreenColumns>;
  std::vector<Row> rows_;
  int row_ = 0;
  int column_ = 0;
  int height_ = 0;
  bool ended_ = false;
  std::array<int, 2> saved_{0, 0};
};

constexpr int kAnsiOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendColours(std::string& out, const Attributes& a) {
  const int fg = a.shownForeground();
  out += "\x1b[0;";
  if (fg >= 8) out += "1;";
  if (a.blink) out += "5;";
  out += std::to_string(30 + kAnsiOfPcColour[fg & 7]) + ";" +
         std::to_string(40 + kAnsiOfPcColour[a.shownBackground()]) + "m";
}

std::string Screen::Text() const {
  std::string out;
  const Cell blank;
  for (int r = 0; r < height_; ++r) {
    const Row& row = rows_[r];
    int end = kScreenColumns;
    while (end > 0 && row[end - 1] == blank) --end;
    // A full row ends where the renderer wraps: a line end after it would add a row.
    const bool full = end == kScreenColumns;
    Attributes shown;
    bool any = false;
    for (int c = 0; c < end; ++c) {
      const Attributes& a = row[c].colours;
      if (!any || !(a.shownForeground() == shown.shownForeground() &&
                    a.shownBackground() == shown.shownBackground() && a.blink == shown.blink)) {
        AppendColours(out, a);
        shown = a;
        any = true;
      }
      out += static_cast<char>(row[c].glyph);
    }
    if (any) out += "\x1b[0m";
    if (!full || r + 1 == height_) out += "\r\n";
  }
  return out;
}

}  // namespace

std::string PictureText(std::string_view ansi) {
  Screen screen;
  Attributes a;
  std::size_t i = 0;
  while (i < ansi.size() && !screen.ended()) {
    const auto byte = static_cast<unsigned char>(ansi[i]);
    if (byte == static_cast<unsigned char>(kEsc)) {
      CsiSequence csi;
      if (!ReadCsi(ansi, i, csi)) continue;
      const std::string_view p = csi.parameters;
      const char final = csi.final;
      const int n = std::max(1, CsiParameter(p, 0, 1));
      switch (final) {
        case 'm':
          if (IsSgrParameters(p)) SelectGraphicRendition(a, p);
          break;
        case 'A':
          screen.Up(n);
          break;
        case 'B':
          screen.Down(n);
          break;
        case 'C':
          screen.Forward(n);
          break;
        case 'D':
          screen.Back(n);
          break;
        case 'H':
        case 'f':
          screen.Move(std::max(1, CsiParameter(p, 0, 1)) - 1,
                      std::max(1, CsiParameter(p, 1, 1)) - 1);
          break;
        case 'K':
          if (CsiParameter(p, 0, 0) == 0) screen.EraseLine(a);
          break;
        case 'J':
          if (CsiParameter(p, 0, 0) == 2) screen.EraseAll();
          break;
        case 's':
          screen.Save();
          break;
        case 'u':
          screen.Restore();
          break;
        default:
          break;
      }
      continue;
    }
    ++i;
    if (byte == kEndOfFile) break;
    if (byte == kLineFeed) {
      screen.Return();
      screen.NextRow();
    } else if (byte == kCarriageReturn) {
      screen.Return();
    } else if (byte == kFormFeed) {
      screen.PageBreak();
    } else if (byte == kTab) {
      screen.Tab(a);
    } else if (byte == kBackspace) {
      screen.Back(1);
    } else if (byte != kBell) {
      screen.Put(byte, a);
    }
  }
  return screen.Text();
}

}  // namespace inkpost::web
