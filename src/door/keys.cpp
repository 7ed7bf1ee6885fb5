// GetKey: one poll of the caller's line and the local keyboard. Caller bytes
// come first and are returned as they are (a byte is at most 255, so it can
// never name a sysop key); only local key words reach the sysop key table.
//
// When a poll finds nothing at all, GetKey gives the time slice back with
// machine.Idle before it returns 0: every wait of the door is a loop over
// GetKey, so this is the one place where an idle door sleeps. It sleeps until
// input comes or the door's clocks have something to do, not on a fixed
// slice. Keys that the sysop key table uses up (Up, Down, F10 in a chat)
// return 0 without a sleep.
//
// Two departures for today's terminals: a caller's DEL is Backspace, as the
// local Delete-left key is; and the escape sequence of a caller's cursor or
// function key is taken whole, as one key that gives 0, so that no prompt
// takes its letters for commands. For the rest of a sequence GetKey waits a
// moment after an ESC; an ESC that nothing follows stays the key 27.
#include "door/keys.h"

#include <algorithm>
#include <array>
#include <limits>

#include "door/call_end.h"
#include "door/caller_sequence.h"
#include "door/screen_layout.h"
#include "door/serial.h"
#include "door/status_line.h"
#include "door/sysop_chat.h"
#include "door/timekeeping.h"

namespace inkpost::door {

namespace {

constexpr int kExtendedKeyBase = 256;
constexpr int kCharacterMask = 0xFF;  // the low byte of a key word
constexpr int kScanShift = 8;
constexpr int kLowerA = 'a', kLowerZ = 'z', kCaseOffset = 32;
constexpr int kTimeStepMinutes = 5;
constexpr int kDelete = 127;
// How long the rest of an escape sequence may take to follow its ESC.
constexpr int kSequenceSliceMs = 20, kSequenceSlices = 5;

int FoldCase(const Session& s, int code) {
  if (s.page.lowerCaseAllowed || s.door.chatActive) return code;
  return (code >= kLowerA && code <= kLowerZ) ? code - kCaseOffset : code;
}

void AdjustTime(Session& s, int minutes) {
  s.door.timeAdjust = static_cast<std::int16_t>(
      std::clamp<int>(s.door.timeAdjust + minutes, std::numeric_limits<std::int16_t>::min(),
                      std::numeric_limits<std::int16_t>::max()));
}

int OpenDosShell(Session& s) {
  DosShell(s);
  return key::kEnter;
}

int Twit(Session&) { throw CallEnding{EndCause::kEjected}; }

int OpenChat(Session& s) {
  if (s.door.chatActive) return key::kNone;
  Chat(s);
  return key::kEnter;
}

int ShowNormalStatus(Session& s) {
  DrawStatusLine(s, terminal::status_view::kNormal);
  return key::kStatusChanged;
}

int ShowKeyHelp(Session& s) {
  DrawStatusLine(s, terminal::status_view::kKeys);
  return key::kStatusChanged;
}

int ShowCallerDetails(Session& s) {
  DrawStatusLine(s, terminal::status_view::kCaller);
  return key::kStatusChanged;
}

int MoreTime(Session& s) {
  AdjustTime(s, kTimeStepMinutes);
  return key::kNone;
}

int LessTime(Session& s) {
  AdjustTime(s, -kTimeStepMinutes);
  return key::kNone;
}

struct SysopKey {
  int code;
  int (*action)(Session&);
};

constexpr std::array<SysopKey, 8> kSysopKeys = {{
    {key::kF5, OpenDosShell},
    {key::kF8, Twit},
    {key::kF10, OpenChat},
    {key::kHome, ShowNormalStatus},
    {key::kEnd, ShowKeyHelp},
    {key::kPgDn, ShowCallerDetails},
    {key::kUp, MoreTime},
    {key::kDown, LessTime},
}};

// The caller's next byte, waiting a little for it; -1 when none came.
int NextCallerByte(Session& s) {
  for (int slice = 0; SerialRxEmpty(s) != 0; ++slice) {
    if (slice == kSequenceSlices) return -1;
    s.machine.Idle(kSequenceSliceMs);
  }
  return SerialPeekByte(s);
}

// The rest of a sequence whose ESC was taken: key::kNone, or the ESC alone.
int TakeSequence(Session& s) {
  CallerSequence sequence;
  for (;;) {
    const int next = NextCallerByte(s);
    if (next < 0) break;
    const CallerSequence::Step step = sequence.Push(static_cast<std::uint8_t>(next));
    if (step == CallerSequence::Step::kOutside) break;
    SerialReadByte(s);
    if (step == CallerSequence::Step::kComplete) return key::kNone;
  }
  return sequence.Started() ? key::kNone : key::kEsc;
}

}  // namespace

int ReadCallerKey(Session& s) {
  const int byte = SerialReadByte(s);
  if (byte == key::kEsc) return TakeSequence(s);
  if (byte == kDelete) return key::kBackspace;
  return byte;
}

int GetKey(Session& s) { return GetKeyWithin(s, -1); }

int WaitForKey(Session& s, StatusChange statusChange) {
  for (;;) {
    const int code = GetKey(s);
    if (code == key::kNone) continue;
    if (code == key::kStatusChanged && statusChange == StatusChange::kWaitedThrough) continue;
    return code;
  }
}

int GetKeyWithin(Session& s, int milliseconds) {
  TickStatusClock(s);
  CheckTimeLeft(s);
  if (!s.door.localMode && SerialRxEmpty(s) == 0) {
    const int byte = ReadCallerKey(s);
    if (byte <= 0) return key::kNone;
    return FoldCase(s, byte);
  }
  if (KeyWaiting(s) == 0) {
    const int untilNextAct = IdleMilliseconds(s);
    s.machine.Idle(milliseconds < 0 ? untilNextAct : std::min(milliseconds, untilNextAct));
    return key::kNone;
  }
  const int code = ReadLocalKey(s);
  for (const SysopKey& k : kSysopKeys) {
    if (k.code == code) return k.action(s);
  }
  return FoldCase(s, code);
}

std::uint16_t KeyWaiting(Session& s) { return s.machine.keyboard().Peek(); }

int ReadLocalKey(Session& s) {
  platform::Keyboard& keyboard = s.machine.keyboard();
  while (keyboard.Peek() == 0) s.machine.Idle(IdleMilliseconds(s));
  const std::uint16_t word = keyboard.Read();
  const int character = word & kCharacterMask;
  return character != 0 ? character : kExtendedKeyBase + (word >> kScanShift);
}

int PeekKey(Session& s) {
  const std::uint16_t word = KeyWaiting(s);
  if (word != 0) return word & kCharacterMask;
  const int byte = SerialPeekByte(s);
  return byte >= 0 ? byte : key::kNone;
}

}  // namespace inkpost::door
