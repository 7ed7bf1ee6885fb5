// The door's clock: the date, the clock that never jumps, the waits, and
// when the next of its moments falls.
#pragma once

#include <cstdint>

#include "door/session.h"

namespace inkpost::door {

// Local time as seconds since 1970 (32-bit), as the door has always counted.
std::int32_t NowSeconds(Session& s);
// Seconds on the clock that never jumps (32-bit, only differences count): the
// time used, the time credits, the idle time-out, the waits and the status
// clock's refresh are measured on it, so a summer-time or NTP step of the
// local clock neither ends a call nor stops the clock.
std::int32_t MonotonicSeconds(Session& s);
void WaitSeconds(Session& s, int seconds);
// How long a wait for a key may sleep: until the next moment the door's
// clocks have something to do (the status clock's refresh, a change of the
// minutes left, the idle time-out), and never longer than a minute.
int IdleMilliseconds(Session& s);
// Seconds between two refreshes of the status line's clock.
constexpr int kStatusClockRefreshSeconds = 60;
// How long the caller may leave a prompt without a key.
constexpr int kIdleLimitSeconds = 240;

// later - earlier for two NowSeconds or two MonotonicSeconds values,
// correct across the 32-bit wrap.
std::int32_t SecondsBetween(std::int32_t later, std::int32_t earlier);

}  // namespace inkpost::door
