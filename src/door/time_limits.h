// The caller's time limit and the idle time-out, as the call applies them.
#pragma once

#include "door/session.h"

namespace inkpost::door {

// The minutes left brought up to date; the warning shown when five or fewer
// are left, and the time up raised as the call's ending.
void CheckTimeLeft(Session& s);
// TimeCredit's mode: kStart marks the moment from which the time is not
// charged; kCredit gives the minutes since then back to the caller.
enum class Credit { kCredit = 0, kStart = 1 };
void TimeCredit(Session& s, Credit mode);
// The idle time-out raised as the call's ending, then CheckTimeLeft.
void CheckInactivity(Session& s);

}  // namespace inkpost::door
