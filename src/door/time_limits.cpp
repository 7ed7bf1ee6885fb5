// The caller's allowance and the idle time-out as the call applies them: the
// five-minute warning shown when it falls due, and either limit, once
// passed, raised as the call's ending.
#include "door/time_limits.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "common/text.h"
#include "door/call_end.h"
#include "door/output.h"
#include "door/serial.h"
#include "door/timekeeping.h"

namespace inkpost::door {

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kWarningMinutes = 5;

enum WarnState : std::int16_t { kNotArmed = 0, kArmed = 1, kGiven = 2 };

std::int16_t ClampToInt16(long long value) {
  return static_cast<std::int16_t>(std::clamp<long long>(
      value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

void SendUnlessLocal(Session& s, std::string_view text) {
  if (!s.door.localMode) SerialSend(s, text);
}

}  // namespace

void CheckTimeLeft(Session& s) {
  DoorState& d = s.door;
  if (d.chatActive) return;
  if (!d.localMode && d.warnState == kNotArmed) d.warnState = kArmed;
  d.clockNow = MonotonicSeconds(s);
  const double usedMinutes =
      static_cast<double>(SecondsBetween(d.clockNow, d.callStart)) / kSecondsPerMinute;
  d.minutesLeft = ClampToInt16(common::RoundHalfEven(d.timeLimit + d.timeAdjust - usedMinutes));
  if (d.minutesLeft <= 0) {
    throw CallEnding{EndCause::kTimeUp};
  }
  if (d.minutesLeft <= kWarningMinutes && d.warnState == kArmed) {
    d.warnState = kGiven;
    SendUnlessLocal(s, d.warningText);
    terminal::LocalWrite(s, d.warningText);
  }
}

void TimeCredit(Session& s, Credit mode) {
  DoorState& d = s.door;
  if (mode == Credit::kStart) {
    d.creditStart = MonotonicSeconds(s);
    return;
  }
  const double credited =
      static_cast<double>(SecondsBetween(MonotonicSeconds(s), d.creditStart)) / kSecondsPerMinute;
  d.timeAdjust = ClampToInt16(common::RoundHalfEven(d.timeAdjust + credited));
  CheckTimeLeft(s);
}

void CheckInactivity(Session& s) {
  DoorState& d = s.door;
  d.clockNow = MonotonicSeconds(s);
  if (SecondsBetween(d.clockNow, d.lastActivityTime) > kIdleLimitSeconds) {
    throw CallEnding{EndCause::kIdle};
  }
  CheckTimeLeft(s);
}

}  // namespace inkpost::door
