// Key input: the caller's bytes and the local keyboard merged, with the
// sysop's function keys performed on the way.
#pragma once

#include <cstdint>

#include "door/session.h"

namespace inkpost::door {

namespace key {
constexpr int kNone = 0;
constexpr int kStatusChanged = -2;
constexpr int kF1 = 315, kF5 = 319, kF8 = 322, kF10 = 324, kCtrlF10 = 359;
constexpr int kHome = 327, kUp = 328, kPgUp = 329, kEnd = 335, kDown = 336, kPgDn = 337;
constexpr int kEnter = 13, kBackspace = 8, kEsc = 27, kCtrlK = 11, kCtrlX = 24;
}  // namespace key

int GetKey(Session& s);
// GetKey until it gives a key (it idles, checks the time left and performs
// the sysop's keys meanwhile). A sysop key that changed the status view is
// returned as key::kStatusChanged unless told to wait on through it.
enum class StatusChange { kReturned, kWaitedThrough };
int WaitForKey(Session& s, StatusChange statusChange = StatusChange::kReturned);
// Takes a waiting caller byte: DEL as Backspace, a cursor or function key's
// escape sequence whole as key::kNone; -1 when none waits.
int ReadCallerKey(Session& s);
// GetKey that sleeps for at most the given time when nothing is there.
int GetKeyWithin(Session& s, int milliseconds);
std::uint16_t KeyWaiting(Session& s);
int ReadLocalKey(Session& s);
int PeekKey(Session& s);

}  // namespace inkpost::door
