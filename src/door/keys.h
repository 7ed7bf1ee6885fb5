// Key input: the caller's bytes and the local keyboard merged. The sysop's
// keys are performed above it (sysop_keys.h).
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

// One poll: a waiting caller byte as ReadCallerKey takes it, else a local
// key word's code, else key::kNone after sleeping until the door has
// something to do (at most milliseconds, unless that is negative).
int PollKey(Session& s, int milliseconds);
// Takes a waiting caller byte: DEL as Backspace, a cursor or function key's
// escape sequence whole as key::kNone; -1 when none waits.
int ReadCallerKey(Session& s);
std::uint16_t KeyWaiting(Session& s);
int ReadLocalKey(Session& s);
int PeekKey(Session& s);

}  // namespace inkpost::door
