#include "platform/linux/linux_clock.h"

#include <ctime>

namespace inkpost::platform {
namespace {

constexpr int kTmYearBase = 1900;
constexpr long long kMillisPerSecond = 1000;
constexpr long long kNanosPerMilli = 1000000;

}  // namespace

DateTime LinuxClock::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + kTmYearBase,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec};
}

int LinuxClock::UtcOffsetSeconds(const DateTime& local) {
  std::tm t{};
  t.tm_year = local.year - kTmYearBase;
  t.tm_mon = local.month - 1;
  t.tm_mday = local.day;
  t.tm_hour = local.hour;
  t.tm_min = local.minute;
  t.tm_sec = local.second;
  t.tm_isdst = -1;  // the zone's rules decide
  if (std::mktime(&t) == static_cast<std::time_t>(-1)) return 0;
  return static_cast<int>(t.tm_gmtoff);
}

long long LinuxClock::ElapsedMilliseconds() { return MonotonicMilliseconds(); }

long long MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kMillisPerSecond + now.tv_nsec / kNanosPerMilli;
}

}  // namespace inkpost::platform
