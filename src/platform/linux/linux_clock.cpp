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

long long LinuxClock::ElapsedMilliseconds() { return MonotonicMilliseconds(); }

long long MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kMillisPerSecond + now.tv_nsec / kNanosPerMilli;
}

}  // namespace inkpost::platform
