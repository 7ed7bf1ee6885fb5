// Paints the PC's text screen on the sysop's terminal: the cells that changed
// since the last paint, as cursor moves, SGR colours and UTF-8 glyphs, and the
// cursor's position and visibility. What is sent is worked out from two frames
// alone, so it can be checked without a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/video.h"

namespace inkpost::platform {

// One picture of the screen: what the terminal shows after a paint.
struct Frame {
  std::array<Cell, Video::kColumns * Video::kRows> cells{};
  int cursorRow = 0;
  int cursorCol = 0;
  bool cursorVisible = true;

  static Frame Of(const Video& video);
  const Cell& At(int row, int col) const { return cells[row * Video::kColumns + col]; }
  bool operator==(const Frame&) const = default;
};

struct TerminalSize {
  int rows = Video::kRows;
  int columns = Video::kColumns;
};

// The SGR sequence for a PC attribute: foreground in bits 0-3 (bright as
// 90-97), background in bits 4-6, blink in bit 7.
std::string AttributeSgr(std::uint8_t attribute);

// The bytes that turn a terminal showing `shown` into one showing `next`.
// Without `shown` the terminal's content is unknown: clear it and paint all.
// Cells beyond a smaller terminal are left out.
std::string RenderFrame(const std::optional<Frame>& shown, const Frame& next, TerminalSize size);

class Renderer {
 public:
  // The bytes to write at a flush point; empty when nothing changed. Frames
  // not asked for are never sent: asked again after a while, it goes from
  // the last frame given straight to the screen as it is now.
  std::string Update(const Video& video);
  // The terminal's content is unknown (resized, used by a shell): paint all next time.
  void Invalidate() { shown_.reset(); }
  void SetSize(TerminalSize size);

 private:
  std::optional<Frame> shown_;
  std::uint64_t shownVersion_ = 0;
  TerminalSize size_;
};

}  // namespace inkpost::platform
