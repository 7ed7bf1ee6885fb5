// Line input with echo to both screens, the page pause with its "MORE"
// prompt, and the any-key prompt. Every wait polls GetKey, which gives the
// time slice back when nothing came, and checks the idle time-out between
// two polls.
//
// InputLine counts the idle time from the last key, not from the start of
// the line: a slow typist is not cut off, losing the text, in mid-line. It
// also takes the code page's letters and signs above 127 (a UTF-8 caller's
// "é" arrives as 130), all but 255, which stored text keeps for blank lines.
#include "door/input.h"

#include <algorithm>
#include <array>

#include "common/text.h"
#include "door/colours.h"
#include "door/keys.h"
#include "door/output.h"
#include "door/serial.h"
#include "door/timekeeping.h"

namespace inkpost::terminal {

namespace {

namespace key = door::key;

constexpr std::string_view kTypedColour = colour::kWhite;
constexpr std::string_view kFileColour = colour::kYellow;
constexpr int kFirstPrintable = 32, kLastPrintable = 126;
constexpr int kFirstUpper = 128, kLastUpper = 254;
constexpr int kLowerA = 'a', kLowerZ = 'z', kCaseOffset = 32;
constexpr int kCharacterMask = 0xFF;  // the low byte of a key word

constexpr std::string_view kMorePromptAnsi =
    "\x1b[1;31;40mMORE - \x1b[33m[\x1b[31mY\x1b[33m]es, [\x1b[31mN\x1b[33m]o, [\x1b[31mC"
    "\x1b[33m]ontinous, [\x1b[31mR\x1b[33m]edisplay\x1b[0m ";
constexpr std::string_view kMorePromptPlain = "MORE - [Y]es, [N]o, [C]ontinous, [R]edisplay ";
constexpr std::string_view kRemoveMorePrompt = "\x1b[45D\x1b[K";
constexpr int kMorePromptWidth = 45;

constexpr std::string_view kAnyKeyPromptAnsi =
    "\x1b[1;33;40mPress [\x1b[31mAny Key\x1b[33m] To Continue\x1b[0m ";
constexpr std::string_view kAnyKeyPromptPlain = "Press [Any Key] To Continue ";
constexpr std::string_view kRemoveAnyKeyPrompt = "\x1b[28D\x1b[K";
constexpr int kAnyKeyPromptWidth = 28;

// Scan codes of the sysop keys that the page pause performs at once.
constexpr std::array<std::uint8_t, 14> kPauseSysopScans = {
    platform::scan::kF1,  platform::scan::kF2,  platform::scan::kF3,   platform::scan::kF4,
    platform::scan::kF5,  platform::scan::kF6,  platform::scan::kF7,   platform::scan::kF8,
    platform::scan::kF9,  platform::scan::kF10, platform::scan::kHome, platform::scan::kPgUp,
    platform::scan::kEnd, platform::scan::kPgDn};

constexpr std::array<int, 6> kMoreAnswers = {key::kEnter, 'Y', 'N', 'C', ' ', 'R'};

bool IsSysopScan(std::uint16_t keyWord) {
  const auto scan = static_cast<std::uint8_t>(keyWord >> 8);
  return std::find(kPauseSysopScans.begin(), kPauseSysopScans.end(), scan) !=
         kPauseSysopScans.end();
}

bool Typeable(int code) {
  return (code >= kFirstPrintable && code <= kLastPrintable) ||
         (code >= kFirstUpper && code <= kLastUpper);
}

bool IsAnyKey(int code) {
  return (code >= kFirstPrintable && code <= kLastPrintable) || code == key::kEnter ||
         code == key::kCtrlK || code == key::kCtrlX;
}

bool IsMoreAnswer(int code) {
  return std::find(kMoreAnswers.begin(), kMoreAnswers.end(), code) != kMoreAnswers.end();
}

// Repeats CheckInactivity and GetKey until the key is one the prompt takes.
template <typename Accept>
int WaitForKey(door::Session& s, Accept accept) {
  for (;;) {
    door::CheckInactivity(s);
    const int code = door::GetKey(s);
    if (accept(code)) return code;
  }
}

int NextKey(door::Session& s) {
  int code = door::GetKey(s);
  while (code == key::kNone) {
    door::CheckInactivity(s);
    code = door::GetKey(s);
  }
  return code;
}

void Echo(door::Session& s, char c) {
  LocalWrite(s, std::string_view(&c, 1));
  if (!s.door.localMode) door::SerialSendByte(s, static_cast<unsigned char>(c));
}

bool IsStopKey(int code) { return code == key::kCtrlK || code == key::kCtrlX; }

// In continuous mode a waiting Ctrl-K or Ctrl-X stops the run of pages. Any
// other key is only looked at: it is the caller's typing ahead (a pasted
// text), and stays for the line input or prompt that comes next.
void TakeStopKey(door::Session& s) {
  const std::uint16_t local = door::KeyWaiting(s);
  if (local != 0 && IsStopKey(local & kCharacterMask)) {
    door::ReadLocalKey(s);
    s.page.continuousMode = false;
  }
  if (!s.door.localMode && IsStopKey(door::SerialPeekByte(s))) {
    door::SerialReadByte(s);
    s.page.continuousMode = false;
  }
}

}  // namespace

void InputLine(door::Session& s, std::string& field) {
  AnsiPrint(s, kTypedColour);
  const std::size_t max = field.size();
  std::size_t pos = 0;
  s.door.lastActivityTime = door::MonotonicSeconds(s);
  for (;;) {
    const int code = NextKey(s);
    // A caller who is still typing is not idle.
    s.door.lastActivityTime = door::MonotonicSeconds(s);
    if (code == key::kStatusChanged) {
      AnsiPrint(s, kTypedColour);
    } else if (code == key::kEnter) {
      break;
    } else if (code == key::kBackspace) {
      if (pos > 0) {
        EraseChars(s, 1);
        --pos;
        field[pos] = ' ';
      }
    } else if (Typeable(code) && pos < max) {
      int c = code;
      if (c >= kLowerA && c <= kLowerZ && !s.page.lowerCaseAllowed) c -= kCaseOffset;
      field[pos++] = static_cast<char>(c);
      Echo(s, static_cast<char>(c));
    }
  }
  field = common::StripTrailing(field);
  NewLines(s, 1);
}

void PagePause(door::Session& s) {
  terminal::PageState& p = s.page;
  ++p.lineCount;
  const std::uint16_t waiting = door::KeyWaiting(s);
  if (waiting != 0 && IsSysopScan(waiting)) door::GetKey(s);
  if (p.lineCount < s.door.pageLength) return;
  p.lineCount = 0;
  if (s.door.pageLength == 0) p.continuousMode = true;
  if (p.continuousMode) {
    TakeStopKey(s);
    if (p.continuousMode) return;
  }
  s.door.lastActivityTime = door::MonotonicSeconds(s);
  if (!p.pauseEnabled) return;
  platform::Video& video = s.machine.video();
  video.ShowCursor(true);
  if (p.promptKind == PromptKind::kAnyKey) {
    PressAnyKey(s);
    video.ShowCursor(false);
    return;
  }
  DoorPrint(s, s.door.graphicsMode ? kMorePromptAnsi : kMorePromptPlain, Bell::kOff, LineEnd::kOff);
  const int answer = WaitForKey(s, IsMoreAnswer);
  if (s.door.graphicsMode) {
    AnsiPrint(s, kRemoveMorePrompt);
  } else {
    EraseChars(s, kMorePromptWidth);
  }
  AnsiPrint(s, kFileColour);
  if (answer == 'N') {
    NewLines(s, 1);
    p.stopRequested = true;
    p.continuousMode = false;
  } else if (answer == 'C') {
    p.continuousMode = true;
  } else if (answer == 'R') {
    p.redisplayRequested = true;
  }
  video.ShowCursor(false);
}

int LinesBeforePageEnd(const door::Session& s) {
  return std::max(s.door.pageLength - s.page.lineCount - 1, 0);
}

void CountLines(door::Session& s, int lines) {
  s.page.lineCount = static_cast<std::int16_t>(s.page.lineCount + lines);
}

void PressAnyKey(door::Session& s) {
  DoorPrint(s, s.door.graphicsMode ? kAnyKeyPromptAnsi : kAnyKeyPromptPlain, Bell::kOff,
            LineEnd::kOff);
  s.door.lastActivityTime = door::MonotonicSeconds(s);
  WaitForKey(s, IsAnyKey);
  if (s.door.graphicsMode) {
    AnsiPrint(s, kRemoveAnyKeyPrompt);
  } else {
    EraseChars(s, kAnyKeyPromptWidth);
  }
  AnsiPrint(s, kFileColour);
}

}  // namespace inkpost::terminal
