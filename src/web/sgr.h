// The colours an ANSI text selects with SGR sequences, as a PC text screen
// shows them (0 reset, 1 bright, 5 blink, 7 reverse, 22/25/27 their ends,
// 30-37 and 39, 40-47 and 49), and the parts of an escape sequence.
#pragma once

#include <cstddef>
#include <string_view>

namespace inkpost::web {

struct Attributes {
  int foreground = 7;  // PC colour 0-7; bright adds 8
  int background = 0;
  bool bright = false;
  bool blink = false;
  bool reverse = false;

  int shownForeground() const { return (reverse ? background : foreground) + (bright ? 8 : 0); }
  int shownBackground() const { return reverse ? foreground : background; }
  bool operator==(const Attributes&) const = default;
};

// Light grey on black without blink: the screen's own colours.
bool IsScreenDefault(const Attributes& a);

// SGR parameters: numbers between semicolons, an empty one counting as 0.
void SelectGraphicRendition(Attributes& a, std::string_view parameters);

// The numeric parameters of a CSI sequence; an empty or missing one is
// given, a larger one is cut at 9999.
int CsiParameter(std::string_view parameters, int index, int given);

inline bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
inline bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
inline bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
bool IsSgrParameters(std::string_view p);

// A CSI sequence read from an ANSI text: its parameters and final byte (0
// when intermediate bytes stand between them).
struct CsiSequence {
  std::string_view parameters;
  char final = 0;
};

// Reads the escape whose ESC is at ansi[i], leaving i past it. False for what
// draws nothing: a two-byte escape, an ESC before a control byte (which then
// stands alone), a sequence cut short by a byte that cannot belong to it.
bool ReadCsi(std::string_view ansi, std::size_t& i, CsiSequence& out);

// The control bytes an ANSI text's screen acts on, and its tab stops.
inline constexpr char kEsc = 27;
inline constexpr unsigned char kBell = 7;
inline constexpr unsigned char kBackspace = 8;
inline constexpr unsigned char kTab = 9;
inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kFormFeed = 12;
inline constexpr unsigned char kCarriageReturn = 13;
inline constexpr unsigned char kEndOfFile = 26;
inline constexpr int kTabStop = 8;

// ANSI colour codes in PC colour order: ANSI 1 (red) is PC 4, and so on.
inline constexpr int kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace inkpost::web
