#include "platform/console.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/pc_colours.h"

namespace inkpost::platform {

namespace {

constexpr std::uint8_t kEsc = 27, kCr = 13, kLf = 10, kBs = 8, kBel = 7, kTab = 9;
constexpr int kTabWidth = 8;

// Bytes the interpreter does something with; every other byte is a glyph.
constexpr std::uint32_t kActedBelow32 =
    1u << kEsc | 1u << kCr | 1u << kLf | 1u << kBs | 1u << kBel | 1u << kTab;
constexpr bool Acted(std::uint8_t b) { return b < 32 && ((kActedBelow32 >> b) & 1u) != 0; }

// Where the glyphs from `from` on end, at `limit` at most. Eight bytes at a
// time are passed over while none of them is below 32, which only a control
// byte can be; in a word that holds one, the first such byte is found at once.
std::size_t GlyphsEnd(const std::uint8_t* bytes, std::size_t from, std::size_t limit) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  constexpr std::uint64_t kFirstGlyph = 32;
  constexpr int kByteBits = 8;
  std::size_t end = from;
  while (end + sizeof(std::uint64_t) <= limit) {
    std::uint64_t word;
    std::memcpy(&word, bytes + end, sizeof word);
    // The high bit of each byte below 32 (and perhaps of bytes after the
    // first of them, through a borrow): the first marked is exact.
    const std::uint64_t below = (word - kOnes * kFirstGlyph) & ~word & kHighBits;
    if (below == 0) {
      end += sizeof word;
      continue;
    }
    if constexpr (std::endian::native != std::endian::little) break;
    end += static_cast<std::size_t>(std::countr_zero(below) / kByteBits);
    if (Acted(bytes[end])) return end;
    ++end;
  }
  while (end < limit && !Acted(bytes[end])) ++end;
  return end;
}

}  // namespace

std::size_t Console::WriteWithinRow(std::string_view text) {
  if (!kept_) return text.size();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const int row = video_.cursorRow();
  std::size_t done = 0;
  while (done < text.size()) {
    if (state_ == State::kText && !Acted(bytes[done])) {
      const std::size_t room = static_cast<std::size_t>(Video::kColumns - video_.cursorCol());
      const std::size_t limit = std::min(text.size(), done + room);
      const std::size_t end = GlyphsEnd(bytes, done + 1, limit);
      PutRun(bytes + done, end - done);
      done = end;
    } else if (state_ == State::kText && bytes[done] == kEsc) {
      done += WriteSequence(bytes + done, text.size() - done);
    } else if (state_ == State::kText) {
      PutChar(bytes[done++]);  // CR, LF and the other controls
    } else {
      Write(bytes[done++]);
    }
    if (video_.cursorRow() != row) break;
  }
  return done;
}

void Console::Write(std::uint8_t byte) {
  if (!kept_) return;
  switch (state_) {
    case State::kText:
      if (byte == kEsc) {
        state_ = State::kEscape;
      } else {
        PutChar(byte);
      }
      return;
    case State::kEscape:
      if (byte == '[') {
        StartSequence();
      } else {
        state_ = State::kText;
        PutChar(kEsc);
        PutChar(byte);
      }
      return;
    case State::kCsi:
      if (!ParameterByte(byte)) {
        state_ = State::kText;
        Execute(byte);
      }
      return;
  }
}

void Console::StartSequence() {
  state_ = State::kCsi;
  paramCount_ = 0;
  paramStarted_ = false;
  for (int& p : params_) p = 0;
}

inline bool Console::ParameterByte(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (!paramStarted_) {
      paramStarted_ = true;
      if (paramCount_ < kMaxParameters) ++paramCount_;
    }
    int& p = params_[paramCount_ - 1];
    if (p < 10000) p = p * 10 + (byte - '0');
  } else if (byte == ';') {
    if (!paramStarted_ && paramCount_ < kMaxParameters) ++paramCount_;
    paramStarted_ = false;
  } else if (byte == '?' || byte == '=') {
    // private markers carry nothing ANSI.SYS acts on
  } else {
    return false;
  }
  return true;
}

std::size_t Console::WriteSequence(const std::uint8_t* bytes, std::size_t size) {
  // A whole ESC [ ... sequence is taken in one go; one that the text cuts
  // short is left where the byte-wise states would leave it.
  if (size < 2 || bytes[1] != '[') {
    Write(bytes[0]);
    return 1;
  }
  StartSequence();
  for (std::size_t at = 2; at < size; ++at) {
    if (!ParameterByte(bytes[at])) {
      state_ = State::kText;
      Execute(bytes[at]);
      return at + 1;
    }
  }
  return size;
}

int Console::Param(int index, int fallback) const {
  if (index >= paramCount_ || params_[index] == 0) return fallback;
  return params_[index];
}

void Console::LineFeed() {
  if (video_.cursorRow() < Video::kRows - 1) {
    video_.SetCursor(video_.cursorRow() + 1, video_.cursorCol());
  } else {
    video_.ScrollUp(0, 0, Video::kRows - 1, Video::kColumns - 1, 1, attribute_);
  }
}

void Console::PutChar(std::uint8_t ch) {
  switch (ch) {
    case kCr:
      video_.SetCursor(video_.cursorRow(), 0);
      return;
    case kLf:
      LineFeed();
      return;
    case kBs:
      if (video_.cursorCol() > 0) video_.SetCursor(video_.cursorRow(), video_.cursorCol() - 1);
      return;
    case kBel:
      speaker_.Beep();
      return;
    case kTab: {
      const int next = (video_.cursorCol() / kTabWidth + 1) * kTabWidth;
      video_.SetCursor(video_.cursorRow(), next < Video::kColumns ? next : Video::kColumns - 1);
      return;
    }
    default:
      break;
  }
  video_.Put(video_.cursorRow(), video_.cursorCol(), Cell{ch, attribute_});
  if (video_.cursorCol() < Video::kColumns - 1) {
    video_.SetCursor(video_.cursorRow(), video_.cursorCol() + 1);
  } else {
    video_.SetCursor(video_.cursorRow(), 0);
    LineFeed();
  }
}

void Console::PutRun(const std::uint8_t* chars, std::size_t count) {
  const int col = video_.cursorCol();
  video_.PutRun(video_.cursorRow(), col, chars, count, attribute_);
  const int next = col + static_cast<int>(count);
  if (next < Video::kColumns) {
    video_.SetCursor(video_.cursorRow(), next);
  } else {
    video_.SetCursor(video_.cursorRow(), 0);
    LineFeed();
  }
}

void Console::Execute(std::uint8_t final) {
  const int row = video_.cursorRow();
  const int col = video_.cursorCol();
  const int top = video_.windowTop();
  const int bottom = video_.windowBottom();
  switch (final) {
    case 'm':  // SGR: colours
      SelectGraphicRendition();
      break;
    case 'A':  // CUU: cursor up, no further than the window's first row
      video_.SetCursor(row - Param(0, 1) < top ? top : row - Param(0, 1), col);
      break;
    case 'B':  // CUD: cursor down, no further than the window's last row
      video_.SetCursor(row + Param(0, 1) > bottom ? bottom : row + Param(0, 1), col);
      break;
    case 'C':  // CUF: cursor forward
      video_.SetCursor(row, col + Param(0, 1));
      break;
    case 'D':  // CUB: cursor back
      video_.SetCursor(row, col - Param(0, 1) < 0 ? 0 : col - Param(0, 1));
      break;
    case 'H':    // CUP: cursor position, rows from the window's top
    case 'f': {  // HVP: the same
      const int r = top + Param(0, 1) - 1;
      video_.SetCursor(r > bottom ? bottom : r, Param(1, 1) - 1);
      break;
    }
    case 'J':  // ED: erase the display (2 only: the window)
      if (Param(0, 0) == 2) {
        video_.ScrollUp(top, 0, bottom, Video::kColumns - 1, 0, attribute_);
        video_.SetCursor(top, 0);
      }
      break;
    case 'K':  // EL: erase to the end of the line
      for (int c = col; c < Video::kColumns; ++c) video_.Put(row, c, Cell{' ', attribute_});
      break;
    case 's':  // SCP: save the cursor position
      savedRow_ = row;
      savedCol_ = col;
      break;
    case 'u':  // RCP: restore it
      video_.SetCursor(savedRow_, savedCol_);
      break;
    default:
      break;  // sequences ANSI.SYS does not know are swallowed
  }
}

void Console::SelectGraphicRendition() {
  if (paramCount_ == 0) {
    attribute_ = Video::kDefaultAttribute;
    return;
  }
  for (int i = 0; i < paramCount_; ++i) {
    const int p = params_[i];
    if (p == 0) {
      attribute_ = Video::kDefaultAttribute;
    } else if (p == 1) {
      attribute_ |= attribute::kBright;
    } else if (p == 5) {
      attribute_ |= attribute::kBlink;
    } else if (p == 7) {  // reverse: the two colours change places
      attribute_ = static_cast<std::uint8_t>(
          (attribute_ & (attribute::kBlink | attribute::kBright)) |
          (attribute_ & attribute::kForegroundColour) << attribute::kBackgroundShift |
          (attribute_ & attribute::kBackground) >> attribute::kBackgroundShift);
    } else if (p == 8) {  // concealed: the foreground takes the background's colour
      attribute_ = static_cast<std::uint8_t>(
          (attribute_ & (attribute::kBlink | attribute::kBackground)) |
          (attribute_ & attribute::kBackground) >> attribute::kBackgroundShift);
    } else if (p >= 30 && p <= 37) {
      attribute_ = static_cast<std::uint8_t>((attribute_ & ~attribute::kForegroundColour) |
                                             kPcAnsiColour[p - 30]);
    } else if (p >= 40 && p <= 47) {
      attribute_ = static_cast<std::uint8_t>((attribute_ & ~attribute::kBackground) |
                                             kPcAnsiColour[p - 40] << attribute::kBackgroundShift);
    }
  }
}

}  // namespace inkpost::platform
