// PollKey: one poll of the caller's line and the local keyboard. Caller bytes
// come first (a byte is at most 255, so it can never name a sysop key).
//
// When a poll finds nothing at all, PollKey gives the time slice back with
// machine.Idle before it returns 0: every wait of the door is a loop over
// it, so this is the one place where an idle door sleeps. It sleeps until
// input comes or the door's clocks have something to do, not on a fixed
// slice.
//
// Two departures for today's terminals: a caller's DEL is Backspace, as the
// local Delete-left key is; and the escape sequence of a caller's cursor or
// function key is taken whole, as one key that gives 0, so that no prompt
// takes its letters for commands. For the rest of a sequence PollKey waits a
// moment after an ESC; an ESC that nothing follows stays the key 27.
#include "door/keys.h"

#include <algorithm>

#include "door/call_end.h"
#include "door/caller_sequence.h"
#include "door/serial.h"
#include "door/timekeeping.h"

namespace inkpost::door {

namespace {

constexpr int kExtendedKeyBase = 256;
constexpr int kCharacterMask = 0xFF;  // the low byte of a key word
constexpr int kScanShift = 8;
constexpr int kDelete = 127;
// How long the rest of an escape sequence may take to follow its ESC.
constexpr int kSequenceSliceMs = 20, kSequenceSlices = 5;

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

int PollKey(Session& s, int milliseconds) {
  if (!s.door.localMode && SerialRxEmpty(s) == 0) {
    const int byte = ReadCallerKey(s);
    return byte <= 0 ? key::kNone : byte;
  }
  if (KeyWaiting(s) == 0) {
    const int untilNextAct = IdleMilliseconds(s);
    s.machine.Idle(milliseconds < 0 ? untilNextAct : std::min(milliseconds, untilNextAct));
    return key::kNone;
  }
  return ReadLocalKey(s);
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
