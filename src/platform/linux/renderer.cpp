#include "platform/linux/renderer.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/pc_colours.h"

namespace inkpost::platform {
namespace {

constexpr char kClearScreen[] = "\x1b[0m\x1b[2J";
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kHideCursor[] = "\x1b[?25l";

constexpr int kForegroundBase = 30;
constexpr int kBrightForegroundBase = 90;
constexpr int kBackgroundBase = 40;
constexpr int kSgrBlink = 5;
constexpr std::uint8_t kBrightBit = 0x08;
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr int kNoAttribute = -1;

void AppendCursorMove(std::string& out, int row, int col) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
}

// Where the terminal's cursor is and which attribute it writes with, as far
// as we know.
struct Pen {
  int row = -1;  // -1: unknown
  int col = -1;
  int attribute = kNoAttribute;
};

}  // namespace

Frame Frame::Of(const Video& video) {
  Frame frame;
  for (int row = 0; row < Video::kRows; ++row) {
    for (int col = 0; col < Video::kColumns; ++col) {
      frame.cells[row * Video::kColumns + col] = video.At(row, col);
    }
  }
  frame.cursorRow = video.cursorRow();
  frame.cursorCol = video.cursorCol();
  frame.cursorVisible = video.cursorVisible();
  return frame;
}

std::string AttributeSgr(std::uint8_t attribute) {
  const int foreground = kPcAnsiColour[attribute & 0x07] +
                         ((attribute & kBrightBit) ? kBrightForegroundBase : kForegroundBase);
  const int background = kPcAnsiColour[(attribute >> 4) & 0x07] + kBackgroundBase;
  std::string sgr = "\x1b[0;";
  if (attribute & kBlinkBit) sgr += std::to_string(kSgrBlink) + ';';
  sgr += std::to_string(foreground) + ';' + std::to_string(background) + 'm';
  return sgr;
}

std::string RenderFrame(const std::optional<Frame>& shown, const Frame& next, TerminalSize size) {
  const int rows = std::min(size.rows, Video::kRows);
  const int columns = std::min(size.columns, Video::kColumns);
  auto visibleOn = [&](const Frame& frame) {
    return frame.cursorVisible && frame.cursorRow < rows && frame.cursorCol < columns;
  };
  std::string out;
  Pen pen;
  // The last paint left the terminal's cursor on the frame's cursor only when it showed it.
  if (shown && visibleOn(*shown)) {
    pen.row = shown->cursorRow;
    pen.col = shown->cursorCol;
  }
  if (!shown) out += kClearScreen;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      const Cell& cell = next.At(row, col);
      if (shown && shown->At(row, col) == cell) continue;
      if (pen.row != row || pen.col != col) AppendCursorMove(out, row, col);
      if (pen.attribute != cell.attr) out += AttributeSgr(cell.attr);
      AppendUtf8(out, Cp437ToUnicode(cell.ch));
      pen = {row, col + 1, cell.attr};
      // At the right margin the terminal's cursor waits to wrap: position unknown.
      if (pen.col >= size.columns) pen.row = pen.col = -1;
    }
  }

  const bool visible = visibleOn(next);
  if (visible && (pen.row != next.cursorRow || pen.col != next.cursorCol)) {
    AppendCursorMove(out, next.cursorRow, next.cursorCol);
  }
  if (!shown || visibleOn(*shown) != visible) out += visible ? kShowCursor : kHideCursor;
  return out;
}

void Renderer::SetSize(TerminalSize size) {
  size_ = size;
  Invalidate();
}

std::string Renderer::Update(const Video& video) {
  if (shown_ && shownVersion_ == video.version()) return {};
  Frame next = Frame::Of(video);
  std::string out = RenderFrame(shown_, next, size_);
  shown_ = next;
  shownVersion_ = video.version();
  return out;
}

}  // namespace inkpost::platform
