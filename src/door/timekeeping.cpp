// The door's clock: the date, the clock that never jumps, the waits.
#include "door/timekeeping.h"

#include <algorithm>
#include <array>

#include "common/text.h"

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

// However far off the door's next act is, a wait for a key looks again after this long.
constexpr int kLongestIdleSeconds = 60;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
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
