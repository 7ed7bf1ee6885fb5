// The door's clock, the caller's time limit, the idle time-out.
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
void CheckTimeLeft(Session& s);
// TimeCredit's mode: kStart marks the moment from which the time is not
// charged; kCredit gives the minutes since then back to the caller.
enum class Credit { kCredit = 0, kStart = 1 };
void TimeCredit(Session& s, Credit mode);
void CheckInactivity(Session& s);
void WaitSeconds(Session& s, int seconds);
// How long a wait for a key may sleep: until the next moment the door's
// clocks have something to do (the status clock's refresh, a change of the
// minutes left, the idle time-out), and never longer than a minute.
int IdleMilliseconds(Session& s);
// Seconds between two refreshes of the status line's clock.
constexpr int kStatusClockRefreshSeconds = 60;

// later - earlier for two NowSeconds or two MonotonicSeconds values,
// correct across the 32-bit wrap.
std::int32_t SecondsBetween(std::int32_t later, std::int32_t earlier);

}  // namespace inkpost::door
