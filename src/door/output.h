// The output operations through which everything the caller and the sysop
// see is written: to the serial port unless localMode, and to the local text
// window (rows 1 to 23).
#pragma once

#include <cstdint>
#include <string_view>

#include "door/session.h"

namespace inkpost::terminal {

// ED, erase the display: what a bulletin holds to clear the screen.
constexpr std::string_view kEraseDisplay = "\x1b[2J";

struct CursorPosition {
  int row;     // 1-based
  int column;  // 1-based
};

// DoorPrint's flags: a bell after the text (to the caller only), and a line
// end after it. Only kOn counts.
enum class Bell { kOff = 0, kOn = 1 };
enum class LineEnd { kOff = 0, kOn = 1 };

void DoorPrint(door::Session& s, std::string_view text, Bell bell, LineEnd lineEnd);
void AnsiPrint(door::Session& s, std::string_view text);
void NewLines(door::Session& s, int count);
void ClearScreen(door::Session& s);
// The whole local screen cleared, status rows too, the cursor home and the
// text window back on the rows above the status rows.
void ClearWholeScreen(door::Session& s);
void EraseChars(door::Session& s, int count);
CursorPosition LocalWrite(door::Session& s, std::string_view text);
int FileMissing(door::Session& s, std::string_view name);

}  // namespace inkpost::terminal
