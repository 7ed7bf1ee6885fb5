// The door's clock, the caller's allowance and the idle time-out.
#include "door/timekeeping.h"

#include <algorithm>
#include <array>
#include <limits>

#include "common/text.h"
#include "door/call_end.h"
#include "door/output.h"
#include "door/screen_layout.h"
#include "door/serial.h"

namespace inkpost::door {

namespace {

constexpr std::int64_t kDosEpoch = 315532800;  // 1 January 1980, 00:00:00
constexpr int kDosEpochYear = 1980;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr long long kMillisPerSecond = 1000;
constexpr int kDaysPerYear = 365;
constexpr int kMarch = 3;
constexpr std::array<int, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                  181, 212, 243, 273, 304, 334};

constexpr int kIdleLimitSeconds = 240;
constexpr int kWarningMinutes = 5;
// However far off the door's next act is, a wait for a key looks again after this long.
constexpr int kLongestIdleSeconds = 60;

enum WarnState : std::int16_t { kNotArmed = 0, kArmed = 1, kGiven = 2 };

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int16_t ClampToInt16(long long value) {
  return static_cast<std::int16_t>(std::clamp<long long>(
      value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

void SendUnlessLocal(Session& s, std::string_view text) {
  if (!s.door.localMode) SerialSend(s, text);
}

}  // namespace

std::int32_t NowSeconds(Session& s) {
  const platform::DateTime t = s.machine.clock().Now();
  const int month = std::clamp(t.month, 1, 12);
  const std::int64_t y = t.year - kDosEpochYear;
  const std::int64_t leapDays = FloorDiv(y + 3, 4);
  std::int64_t dayOfYear = t.day - 1 + kDaysBeforeMonth[month - 1];
  if (t.year % 4 == 0 && month >= kMarch) ++dayOfYear;
  const std::int64_t seconds = kDosEpoch +
                               kSecondsPerDay * (kDaysPerYear * y + leapDays + dayOfYear) +
                               kSecondsPerHour * t.hour + kSecondsPerMinute * t.minute + t.second;
  // Kept to 32 bits as the door counts; only differences are used.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds));
}

namespace {

std::int32_t SecondsOf(long long elapsedMilliseconds) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(elapsedMilliseconds / kMillisPerSecond));
}

}  // namespace

std::int32_t MonotonicSeconds(Session& s) {
  return SecondsOf(s.machine.clock().ElapsedMilliseconds());
}

std::int32_t SecondsBetween(std::int32_t later, std::int32_t earlier) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                   static_cast<std::uint32_t>(earlier));
}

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

void WaitSeconds(Session& s, int seconds) {
  s.machine.Flush();
  const std::int32_t start = MonotonicSeconds(s);
  for (;;) {
    const long long elapsed = s.machine.clock().ElapsedMilliseconds();
    const std::int32_t passed = SecondsBetween(SecondsOf(elapsed), start);
    if (passed >= seconds) return;
    // One sleep to the second on which the wait ends.
    s.machine.Sleep(
        static_cast<int>((seconds - passed) * kMillisPerSecond - elapsed % kMillisPerSecond));
  }
}

int IdleMilliseconds(Session& s) {
  const DoorState& d = s.door;
  const long long elapsed = s.machine.clock().ElapsedMilliseconds();
  const std::int32_t now = SecondsOf(elapsed);
  std::int32_t due = kLongestIdleSeconds;
  // Only moments still ahead count: one already past was acted on by its own check.
  auto consider = [&due](std::int32_t secondsAhead) {
    if (secondsAhead > 0) due = std::min(due, secondsAhead);
  };
  if (d.statusNormal && d.statusClockStarted) {
    consider(SecondsBetween(d.statusClockTime, now) + kStatusClockRefreshSeconds);
  }
  consider(SecondsBetween(d.lastActivityTime, now) + kIdleLimitSeconds + 1);
  if (!d.chatActive) {
    // The next second on which the minutes left change (a warning or the end).
    const std::int32_t used = SecondsBetween(now, d.callStart);
    auto minutesLeft = [&d](std::int32_t usedSeconds) {
      return common::RoundHalfEven(d.timeLimit + d.timeAdjust -
                                   static_cast<double>(usedSeconds) / kSecondsPerMinute);
    };
    const long long left = minutesLeft(used);
    for (std::int32_t ahead = 1; ahead <= kSecondsPerMinute + 1; ++ahead) {
      if (minutesLeft(used + ahead) != left) {
        consider(ahead);
        break;
      }
    }
  }
  return static_cast<int>(due * kMillisPerSecond - elapsed % kMillisPerSecond);
}

}  // namespace inkpost::door
