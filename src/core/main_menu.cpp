#include <string>

#include "common/text.h"
#include "core/commands.h"
#include "core/program.h"
#include "door/colours.h"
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
    RunMenuCommand(p, door::WaitForKey(s));
  }
}

}  // namespace inkpost::core
