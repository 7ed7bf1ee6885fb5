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

// How many bytes of an escape sequence after its "ESC [" (the parameters
// and the final byte) the two words hold, or 0 when they hold no final
// byte: the first byte outside 0x30-0x3F is the last.
std::size_t SequenceLength(std::uint64_t first, std::uint64_t second) {
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
  constexpr std::uint64_t kParameterNibbles = 0x3030303030303030ULL;
  constexpr int kByteBits = 8;
  if constexpr (std::endian::native != std::endian::little) return 0;
  if (const std::uint64_t outside = (first & kHighNibbles) ^ kParameterNibbles; outside != 0)
    return static_cast<std::size_t>(std::countr_zero(outside) / kByteBits) + 1;
  if (const std::uint64_t outside = (second & kHighNibbles) ^ kParameterNibbles; outside != 0)
    return sizeof first + static_cast<std::size_t>(std::countr_zero(outside) / kByteBits) + 1;
  return 0;
}

}  // namespace

Console::Rendered Console::Rendered::Key(std::uint64_t first, std::uint64_t second,
                                         std::size_t length) {
  constexpr int kByteBits = 8;
  const auto below = [](std::size_t bytes) {
    return bytes >= sizeof(std::uint64_t) ? ~0ULL : (1ULL << (bytes * kByteBits)) - 1;
  };
  Rendered key;
  key.first = first & below(length);
  key.second = length > sizeof first ? second & below(length - sizeof first) : 0;
  key.length = static_cast<std::uint8_t>(length);
  return key;
}

std::size_t Console::Rendered::Slot() const {
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ULL;
  constexpr int kSetBits = 7;
  static_assert(kRendered == kRenderedWays << kSetBits);
  return kRenderedWays *
         static_cast<std::size_t>(((first ^ (second * kMix) ^ length) * kMix) >> (64 - kSetBits));
}

bool Console::Rendered::Keeps(const int* params, int count) {
  // Reverse and concealed move colours between the halves of the attribute.
  for (int i = 0; i < count; ++i)
    if (params[i] == 7 || params[i] == 8) return false;
  return true;
}

std::size_t Console::WriteWithinRow(std::string_view text) {
  if (!kept_) return text.size();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const int row = video_.cursorRow();
  std::size_t done = 0;
  while (done < text.size()) {
    if (state_ == State::kText) {
      done = WriteText(bytes, done, text.size());
      if (done == text.size() || video_.cursorRow() != row) break;
    }
    if (state_ == State::kText && bytes[done] == kEsc) {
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

std::size_t Console::WriteText(const std::uint8_t* bytes, std::size_t done, std::size_t size) {
  // Glyph runs and colours seen before, the bulk of ANSI art, with the
  // cursor, the attribute and the row's cells in locals: the glyphs' stores
  // may alias any byte, so members would be read and written again for each.
  const int row = video_.cursorRow();
  int col = video_.cursorCol();
  std::uint8_t attr = attribute_;
  std::uint8_t* chars = video_.Chars(row);
  std::uint8_t* attrs = video_.Attrs(row);
  bool shown = false;
  while (done < size) {
    const std::uint8_t byte = bytes[done];
    if (!Acted(byte)) {
      const std::size_t room = static_cast<std::size_t>(Video::kColumns - col);
      const std::size_t end = GlyphsEnd(bytes, done + 1, std::min(size, done + room));
      const std::size_t n = end - done;
      constexpr std::size_t kShortRun = 8;  // ANSI art's runs: cheaper than a call
      if (n <= kShortRun) {
        for (std::size_t i = 0; i < n; ++i) {
          chars[col + i] = bytes[done + i];
          attrs[col + i] = attr;
        }
      } else {
        std::memcpy(chars + col, bytes + done, n);
        std::memset(attrs + col, attr, n);
      }
      col += static_cast<int>(n);
      done = end;
      shown = true;
      if (col >= Video::kColumns) break;
      continue;
    }
    if (byte != kEsc) break;
    const Rendered* known = Known(bytes + done, size - done);
    if (known == nullptr) break;
    attr = static_cast<std::uint8_t>((attr & known->keep) | known->set);
    done += 2 + known->length;
  }
  attribute_ = attr;
  if (!shown) return done;
  if (col < Video::kColumns) {
    video_.SetCursor(row, col);
  } else {
    video_.SetCursor(row, 0);
    LineFeed();
  }
  return done;
}

inline const Console::Rendered* Console::Known(const std::uint8_t* bytes, std::size_t size) const {
  const Rendered key = KeyAt(bytes, size);
  if (key.length == 0) return nullptr;
  const std::size_t slot = key.Slot();
  for (std::size_t way = 0; way < kRenderedWays; ++way) {
    if (rendered_[slot + way].Same(key)) return &rendered_[slot + way];
  }
  return nullptr;
}

inline Console::Rendered Console::KeyAt(const std::uint8_t* bytes, std::size_t size) {
  // Its bytes are the parameters (0x30-0x3F) and the final byte after them.
  constexpr std::size_t kKnownSpan = 2 + 2 * sizeof(std::uint64_t);
  if (size < kKnownSpan || bytes[1] != '[') return {};
  std::uint64_t words[2];
  std::memcpy(words, bytes + 2, sizeof words);
  const std::size_t length = SequenceLength(words[0], words[1]);
  if (length == 0) return {};
  return Rendered::Key(words[0], words[1], length);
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
}

namespace {

// A sequence's parameters as they are read: each starts at 0 when it starts.
struct Parameters {
  int* values;
  int count = 0;
  bool started = false;

  // Takes a byte of the parameters; false for the sequence's final byte.
  [[gnu::always_inline]] bool Take(std::uint8_t byte) {
    const unsigned digit = static_cast<unsigned>(byte) - '0';
    if (digit <= 9) {
      if (!started) {
        started = true;
        if (count < Console::kMaxParameters) values[count++] = 0;
      }
      int& p = values[count - 1];
      if (p < 10000) p = p * 10 + static_cast<int>(digit);
    } else if (byte == ';') {
      if (!started && count < Console::kMaxParameters) values[count++] = 0;
      started = false;
    } else if (byte == '?' || byte == '=') {
      // private markers carry nothing ANSI.SYS acts on
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

inline bool Console::ParameterByte(std::uint8_t byte) {
  Parameters p{params_, paramCount_, paramStarted_};
  const bool taken = p.Take(byte);
  paramCount_ = p.count;
  paramStarted_ = p.started;
  return taken;
}

std::size_t Console::WriteSequence(const std::uint8_t* bytes, std::size_t size) {
  // A whole ESC [ ... sequence is taken in one go, its parameters kept in
  // registers until it ends; one that the text cuts short is left where the
  // byte-wise states would leave it.
  if (size < 2 || bytes[1] != '[') {
    Write(bytes[0]);
    return 1;
  }
  // ANSI art repeats a few colour sequences over and over: one seen before
  // is found by its bytes, and its effect on the attribute applied at once.
  if (const Rendered* known = Known(bytes, size); known != nullptr) {
    attribute_ = static_cast<std::uint8_t>((attribute_ & known->keep) | known->set);
    return 2 + known->length;
  }
  Rendered key = KeyAt(bytes, size);
  int values[kMaxParameters];
  Parameters p{values};
  for (std::size_t at = 2; at < size; ++at) {
    unsigned digit = static_cast<unsigned>(bytes[at]) - '0';
    if (digit <= 9) {
      // A number's digits, without the states between them.
      if (!p.started) {
        p.started = true;
        if (p.count < kMaxParameters) values[p.count++] = 0;
      }
      int& value = values[p.count - 1];
      do {
        if (value < 10000) value = value * 10 + static_cast<int>(digit);
      } while (++at < size && (digit = static_cast<unsigned>(bytes[at]) - '0') <= 9);
      if (at == size) break;
    }
    if (!p.Take(bytes[at])) {
      // Colours, by far the most of a display's sequences, never reach Execute.
      if (bytes[at] == 'm') {
        attribute_ = Rendition(attribute_, values, p.count);
        if (key.length == at - 1 && Rendered::Keeps(values, p.count)) {
          // Every colour of these is a bit pattern set or kept.
          key.set = Rendition(0x00, values, p.count);
          key.keep = static_cast<std::uint8_t>(Rendition(0xFF, values, p.count) & ~key.set);
          // The newest of a set's ways is its first; the oldest goes.
          const std::size_t slot = key.Slot();
          std::copy_backward(&rendered_[slot], &rendered_[slot + kRenderedWays - 1],
                             &rendered_[slot + kRenderedWays]);
          rendered_[slot] = key;
        }
      } else {
        std::copy(values, values + p.count, params_);
        paramCount_ = p.count;
        Execute(bytes[at]);
      }
      return at + 1;
    }
  }
  state_ = State::kCsi;
  std::copy(values, values + p.count, params_);
  paramCount_ = p.count;
  paramStarted_ = p.started;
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

void Console::SelectGraphicRendition() { attribute_ = Rendition(attribute_, params_, paramCount_); }

std::uint8_t Console::Rendition(std::uint8_t attr, const int* params, int count) {
  if (count == 0) return Video::kDefaultAttribute;
  for (int i = 0; i < count; ++i) {
    const int p = params[i];
    if (p >= 30 && p <= 37) {
      attr =
          static_cast<std::uint8_t>((attr & ~attribute::kForegroundColour) | kPcAnsiColour[p - 30]);
    } else if (p >= 40 && p <= 47) {
      attr = static_cast<std::uint8_t>((attr & ~attribute::kBackground) |
                                       kPcAnsiColour[p - 40] << attribute::kBackgroundShift);
    } else if (p == 0) {
      attr = Video::kDefaultAttribute;
    } else if (p == 1) {
      attr |= attribute::kBright;
    } else if (p == 5) {
      attr |= attribute::kBlink;
    } else if (p == 7) {  // reverse: the two colours change places
      attr = static_cast<std::uint8_t>(
          (attr & (attribute::kBlink | attribute::kBright)) |
          (attr & attribute::kForegroundColour) << attribute::kBackgroundShift |
          (attr & attribute::kBackground) >> attribute::kBackgroundShift);
    } else if (p == 8) {  // concealed: the foreground takes the background's colour
      attr =
          static_cast<std::uint8_t>((attr & (attribute::kBlink | attribute::kBackground)) |
                                    (attr & attribute::kBackground) >> attribute::kBackgroundShift);
    }
  }
  return attr;
}

}  // namespace inkpost::platform
