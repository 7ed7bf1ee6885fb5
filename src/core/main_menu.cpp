#include <string>

#include "common/text.h"
#include "core/commands.h"
#include "core/program.h"
#include "door/colours.h"
#include "door/door_exit.h"
#include "door/keys.h"
#include "door/output.h"
#include "door/timekeeping.h"

namespace inkpost::core {

namespace {

using terminal::colour::kBlinkWhite;
using terminal::colour::kCyan;
using terminal::colour::kGreen;
using terminal::colour::kGrey;
using terminal::colour::kMagenta;
using terminal::colour::kRed;
using terminal::colour::kWhite;
constexpr int kRuleWidth = 70;

constexpr std::string_view kFullMenu[] = {
    " [A] Add new message           [R] Rebuild output files",
    "",  // line 7: built with the style name
    " [C] Change conference         [D] Display Ansi/Ascii Files",
    " [P] Page the Sysop            [Q] Exit Inkpost ",
    " [X] eXpert on/off             [U] Update colors  ",
    " [H] Help",
};
constexpr std::string_view kExpertMenu = " [ A, E, C, P, X, H, R, S, D, Q, U ]";
constexpr std::string_view kStyleLine = " [E] Edit/Delete messages      [S] Set ouput Style (";

std::string StyleName(std::int16_t outputStyle) {
  static constexpr std::string_view kNames[] = {"Plain", "Newspaper", "Printer Paper", "Banner"};
  if (outputStyle < 1 || outputStyle > 4) return "";
  return std::string(kNames[outputStyle - 1]);
}

// The menu's key. With --menu-idle, a caller who gives none for that long
// has gone: a BBS that never tells the door so would leave it holding the
// node until the time limit.
int MenuKey(door::Session& s) {
  if (!s.menuIdleOption) return door::WaitForKey(s);
  constexpr int kSecondsPerMinute = 60, kMillisPerSecond = 1000, kIdlePauseSeconds = 2;
  const int limit = *s.menuIdleOption * kSecondsPerMinute;
  const std::int32_t start = door::MonotonicSeconds(s);
  for (;;) {
    const int idle = door::SecondsBetween(door::MonotonicSeconds(s), start);
    if (idle >= limit) break;
    const int code = door::GetKeyWithin(s, (limit - idle) * kMillisPerSecond);
    if (code != door::key::kNone) return code;
  }
  const std::string minutes = std::to_string(*s.menuIdleOption);
  terminal::AnsiPrint(s, kRed);
  const std::string unit = *s.menuIdleOption == 1 ? " Minute!" : " Minutes!";
  terminal::DoorPrint(s, "\r\n\r\nNo Response In " + minutes + unit, terminal::Bell::kOn,
                      terminal::LineEnd::kOn);
  terminal::AnsiPrint(s, terminal::colour::kYellow);
  door::NoteEnding(s, "idle at the main menu for " + minutes +
                          (*s.menuIdleOption == 1 ? " minute" : " minutes") + " (--menu-idle)");
  door::WaitSeconds(s, kIdlePauseSeconds);
  door::ReturnToBBS(s);
}

}  // namespace

void ShowStatusLines(Program& p) {
  door::Session& s = p.session;
  terminal::AnsiPrint(s, kGrey);
  terminal::DoorPrint(s,
                      " " + common::TrimTrailingBlanks(p.conference.conferenceName) +
                          " Sysop: " + common::FixedField(p.conference.sysopName, 20),
                      terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::AnsiPrint(s, kCyan);
  terminal::DoorPrint(s, " [", terminal::Bell::kOff, terminal::LineEnd::kOff);
  terminal::AnsiPrint(s, kBlinkWhite);
  terminal::DoorPrint(s, common::DecimalText(s.door.minutesLeft), terminal::Bell::kOff,
                      terminal::LineEnd::kOff);
  terminal::AnsiPrint(s, kRed);
  terminal::DoorPrint(s, " mins. remaining ", terminal::Bell::kOff, terminal::LineEnd::kOff);
  terminal::AnsiPrint(s, kCyan);
  terminal::DoorPrint(s, "]", terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::AnsiPrint(s, kMagenta);
}

void DrawMainMenu(Program& p) {
  door::Session& s = p.session;
  const std::string rule(kRuleWidth, '-');
  terminal::AnsiPrint(s, kCyan);
  terminal::DoorPrint(s, "      Inkpost  1.0", terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::AnsiPrint(s, kWhite);
  terminal::DoorPrint(s, rule, terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::DoorPrint(s, rule, terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, " MAIN MENU", terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::AnsiPrint(s, kGreen);
  if (p.expertMode) {
    terminal::DoorPrint(s, kExpertMenu, terminal::Bell::kOff, terminal::LineEnd::kOn);
  } else {
    for (std::size_t i = 0; i < std::size(kFullMenu); ++i) {
      const std::string line =
          i == 1 ? std::string(kStyleLine) + StyleName(p.conference.outputStyle) + ")"
                 : std::string(kFullMenu[i]);
      terminal::DoorPrint(s, line, terminal::Bell::kOff, terminal::LineEnd::kOn);
    }
  }
  terminal::NewLines(s, 1);
}

void EnterMainMenu(Program& p) {
  door::Session& s = p.session;
  for (;;) {
    if (p.noChargeMode) s.door.callStart = s.door.clockNow;
    terminal::ClearScreen(s);
    DrawMainMenu(p);
    door::CheckTimeLeft(s);
    ShowStatusLines(p);
    terminal::DoorPrint(s, " Enter your selection => ", terminal::Bell::kOff,
                        terminal::LineEnd::kOff);
    RunMenuCommand(p, MenuKey(s));
  }
}

}  // namespace inkpost::core
