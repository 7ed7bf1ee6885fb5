// GetKey: the status clock, the time left, then one poll of the keys. Only
// local key words reach the sysop key table: a caller byte is at most 255,
// a sysop key's code above it. Keys that the table uses up (Up, Down, F10 in
// a chat) return 0 without a sleep.
#include "door/sysop_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "door/call_end.h"
#include "door/keys.h"
#include "door/screen_layout.h"
#include "door/status_line.h"
#include "door/sysop_chat.h"
#include "door/time_limits.h"
#include "door/timekeeping.h"

namespace inkpost::door {

namespace {

constexpr int kLowerA = 'a', kLowerZ = 'z', kCaseOffset = 32;
constexpr int kTimeStepMinutes = 5;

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

}  // namespace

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
  const int code = PollKey(s, milliseconds);
  if (code == key::kNone) return code;
  for (const SysopKey& k : kSysopKeys) {
    if (k.code == code) return k.action(s);
  }
  return FoldCase(s, code);
}

}  // namespace inkpost::door
