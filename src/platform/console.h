// DOS console character output with ANSI.SYS interpretation, writing into the
// Video cell buffer inside its text window: CR, LF, BS, BEL, TAB, SGR colours,
// ESC[2J, ESC[K, cursor moves and ESC[s / ESC[u.
// Departures on purpose: a line feed on the last row of the text window moves
// the cursor below the window (the door scrolls the window itself), and only
// a line feed on the last screen row scrolls the whole screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/devices.h"
#include "platform/video.h"

namespace inkpost::platform {

class Console {
 public:
  static constexpr int kMaxParameters = 16;

  Console(Video& video, Speaker& speaker) : video_(video), speaker_(speaker) {}

  void Write(std::uint8_t byte);
  void Write(std::string_view text) {
    while (!text.empty()) text.remove_prefix(WriteWithinRow(text));
  }
  // A screen that nobody can see and nothing reads back is not kept: text
  // written to it then goes nowhere, uninterpreted, as if to a row of its own.
  void SetKept(bool kept) { kept_ = kept; }
  bool kept() const { return kept_; }
  // Takes bytes up to and including the first that moves the cursor to
  // another row, and returns how many (at least one of a text that is not
  // empty): the caller can act between rows, as between single bytes.
  std::size_t WriteWithinRow(std::string_view text);
  std::uint8_t attribute() const { return attribute_; }
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }

 private:
  enum class State { kText, kEscape, kCsi };
  void PutChar(std::uint8_t ch);
  void LineFeed();
  void StartSequence();
  // Takes a byte of a sequence's parameters; false for its final byte.
  // Inlined into the loop over a whole sequence, where a display spends its escapes.
  [[gnu::always_inline]] bool ParameterByte(std::uint8_t byte);
  // Text from done on, in the text state, as far as it is glyphs and colours
  // seen before, up to the end of the row; returns where it stopped.
  std::size_t WriteText(const std::uint8_t* bytes, std::size_t done, std::size_t size);
  // An escape sequence at the start of bytes; returns the bytes it took.
  std::size_t WriteSequence(const std::uint8_t* bytes, std::size_t size);
  void Execute(std::uint8_t final);
  void SelectGraphicRendition();
  // The attribute after an SGR sequence with these parameters.
  static std::uint8_t Rendition(std::uint8_t attr, const int* params, int count);
  int Param(int index, int fallback) const;

  // A colour sequence seen before: its bytes after "ESC [" (at most 16),
  // and what it does to any attribute: the bits it keeps and those it sets.
  struct Rendered {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::uint8_t length = 0;  // 0: nothing here
    std::uint8_t keep = 0;
    std::uint8_t set = 0;
    static Rendered Key(std::uint64_t first, std::uint64_t second, std::size_t length);
    bool Same(const Rendered& key) const {
      return length == key.length && first == key.first && second == key.second;
    }
    // The first of the places (the ways of its set) the key may be in.
    std::size_t Slot() const;
    // Whether the parameters' effect is bits kept and set, the same for every attribute.
    static bool Keeps(const int* params, int count);
  };
  // The key of the colour sequence at the start of bytes (length 0: none),
  // and the colour seen before with that key, if any.
  [[gnu::always_inline]] static Rendered KeyAt(const std::uint8_t* bytes, std::size_t size);
  [[gnu::always_inline]] const Rendered* Known(const std::uint8_t* bytes, std::size_t size) const;
  static constexpr std::size_t kRenderedWays = 4;
  static constexpr std::size_t kRendered = 512;

  Video& video_;
  Speaker& speaker_;
  std::array<Rendered, kRendered> rendered_{};
  std::uint8_t attribute_ = Video::kDefaultAttribute;
  State state_ = State::kText;
  int params_[kMaxParameters] = {};
  int paramCount_ = 0;
  bool paramStarted_ = false;
  bool kept_ = true;
  int savedRow_ = 0;
  int savedCol_ = 0;
};

}  // namespace inkpost::platform
