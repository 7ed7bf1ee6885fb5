// The PC's date and time of day: the host's local time; durations on the
// host's monotonic clock.
#pragma once

#include "platform/devices.h"

namespace inkpost::platform {

class LinuxClock : public Clock {
 public:
  DateTime Now() override;
  int UtcOffsetSeconds(const DateTime& local) override;
  long long ElapsedMilliseconds() override;
};

// Milliseconds on a clock that never jumps, for timeouts.
long long MonotonicMilliseconds();

}  // namespace inkpost::platform
