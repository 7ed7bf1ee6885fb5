// The colours of a conference's ANSI bulletins: a chart for callers without
// colour, a choice of one of six areas, then a background, a foreground and
// a blink answer built into a PC text attribute of the current record. The
// menu's U key stores the record when the editor is left, changed or not.
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "common/text.h"
#include "core/commands.h"
#include "door/colours.h"
#include "door/input.h"
#include "door/keys.h"
#include "door/output.h"
#include "door/sysop_keys.h"
#include "platform/pc_colours.h"

namespace inkpost::core {

namespace {

using terminal::colour::kCyan;
using terminal::colour::kGreen;

constexpr std::string_view kChart[] = {
    "COLORS      BACKGROUND    FOREGROUND     BRIGHT  ",
    "--------------------------------------------------",
    " BLACK         [ 0 ]         [ 0 ]       [  8 ]  ",
    "  BLUE         [ 1 ]         [ 1 ]       [  9 ]  ",
    " GREEN         [ 2 ]         [ 2 ]       [ 10 ]  ",
    "  CYAN         [ 3 ]         [ 3 ]       [ 11 ]  ",
    "   RED         [ 4 ]         [ 4 ]       [ 12 ]  ",
    "PURPLE         [ 5 ]         [ 5 ]       [ 13 ]  ",
    "YELLOW         [ 6 ]         [ 6 ]       [ 14 ]  ",
    " WHITE         [ 7 ]         [ 7 ]       [ 15 ]  ",
};

constexpr std::string_view kAreaPrompt =
    "{Q}uit, 1=BBSname, 2=Header, 3=Headline, 4=Border, 5=Line1, 6=Line2  => ";

struct ColourArea {
  int key;
  std::string_view name;
  std::int16_t records::ConferenceRecord::*field;
};

constexpr ColourArea kAreas[] = {
    {'1', "BBS NAME", &records::ConferenceRecord::colorBbsName},
    {'2', "HEADER", &records::ConferenceRecord::colorHeader},
    {'3', "HEADLINE", &records::ConferenceRecord::colorHeadline},
    {'4', "BORDER  ", &records::ConferenceRecord::colorBorder},
    {'5', "LINE 1  ", &records::ConferenceRecord::colorLine1},
    {'6', "LINE 2  ", &records::ConferenceRecord::colorLine2},
};

constexpr std::string_view kBackgroundNames[] = {
    "BLACK ", "BLUE  ", "GREEN ", "CYAN  ", "RED   ", "PURPLE", "BROWN ", "WHITE",
};

constexpr std::string_view kForegroundNames[] = {
    "BLACK", "BLUE",     "GREEN",     "CYAN",     "RED",     "PURPLE",     "BROWN",  "WHITE",
    "GRAY",  "LT. BLUE", "LT. GREEN", "LT. CYAN", "LT. RED", "LT. PURPLE", "YELLOW", "LT. WHITE",
};

constexpr int kLastBackground = static_cast<int>(std::size(kBackgroundNames)) - 1;
constexpr int kLastForeground = static_cast<int>(std::size(kForegroundNames)) - 1;
constexpr std::size_t kBackgroundField = 1;
constexpr std::size_t kForegroundField = 2;

// The editor marks blink as 16 on the foreground number, then packs the byte.
constexpr int kBlinkMark = 16;
constexpr int kNibble = 15;
constexpr int kBlinkShift = 3;

const ColourArea* FindArea(int key) {
  for (const auto& area : kAreas)
    if (area.key == key) return &area;
  return nullptr;
}

void DrawChart(door::Session& s) {
  terminal::ClearScreen(s);
  terminal::AnsiPrint(s, kCyan);
  for (auto line : kChart)
    terminal::DoorPrint(s, line, terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, "Select the area to change (ie, border) and then", terminal::Bell::kOff,
                      terminal::LineEnd::kOn);
  terminal::DoorPrint(s, "enter the color choice as 15 on 1 (for bright white on blue)",
                      terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, kAreaPrompt, terminal::Bell::kOff, terminal::LineEnd::kOff);
}

double AskNumber(door::Session& s, std::string_view question, std::size_t width) {
  terminal::AnsiPrint(s, kGreen);
  terminal::DoorPrint(s, question, terminal::Bell::kOff, terminal::LineEnd::kOff);
  std::string field(width, ' ');
  terminal::InputLine(s, field);
  return common::ReadNumber(field);
}

bool InRange(double value, int last) { return value >= 0 && value <= last; }

// The range was checked on the typed value, so the result stays inside it.
int ColourNumber(double value) {
  return value < 1 ? 0 : static_cast<int>(common::RoundHalfEven(value));
}

std::int16_t BuildAttribute(int background, int foreground, bool blink) {
  const int f = foreground + (blink ? kBlinkMark : 0);
  return static_cast<std::int16_t>(
      ((background & kNibble) << platform::attribute::kBackgroundShift) |
      ((f & kBlinkMark) << kBlinkShift) | (f & kNibble));
}

void ChooseColour(door::Session& s, records::ConferenceRecord& record, const ColourArea& area) {
  double background = 0;
  do {
    terminal::NewLines(s, 1);
    terminal::DoorPrint(s, "Updating => " + std::string(area.name), terminal::Bell::kOff,
                        terminal::LineEnd::kOn);
    background = AskNumber(s, "Background Color => ", kBackgroundField);
  } while (!InRange(background, kLastBackground));
  double foreground = 0;
  do {
    foreground = AskNumber(s, "Foreground Color => ", kForegroundField);
  } while (!InRange(foreground, kLastForeground));
  const int b = ColourNumber(background);
  const int f = ColourNumber(foreground);

  terminal::DoorPrint(s, " Blink Foreground {y/N} => ", terminal::Bell::kOff,
                      terminal::LineEnd::kOff);
  const int answer = door::WaitForKey(s);
  const bool blink = answer == 'Y' || answer == 'y';
  record.*area.field = BuildAttribute(b, f, blink);

  terminal::NewLines(s, 1);
  terminal::DoorPrint(
      s,
      " Selected: " + std::string(kForegroundNames[f]) + " on " + std::string(kBackgroundNames[b]),
      terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::PressAnyKey(s);
}

void EditColours(Program& p) {
  door::Session& s = p.session;
  for (;;) {
    DrawChart(s);
    const int key = door::WaitForKey(s);
    if (key == 'Q' || key == 'q') return;
    if (const ColourArea* area = FindArea(key)) ChooseColour(s, p.conference, *area);
  }
}

}  // namespace

void UpdateColours(Program& p) {
  const records::ConferenceRecord before = p.conference;
  EditColours(p);
  const records::ConferenceRecord chosen = p.conference;
  p.conference = before;
  // Only the areas chosen here: another node's choice of the others stays.
  StoreOwnFields(p, [&chosen, &before](records::ConferenceRecord& r) {
    for (const ColourArea& area : kAreas)
      if (chosen.*area.field != before.*area.field) r.*area.field = chosen.*area.field;
  });
}

}  // namespace inkpost::core
