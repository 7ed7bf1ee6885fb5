// The PC's date and time of day: the host's local time.
#pragma once

#include "platform/devices.h"

namespace inkpost::platform {

class LinuxClock : public Clock {
 public:
  DateTime Now() override;
};

// Milliseconds on a clock that never jumps, for timeouts.
long long MonotonicMilliseconds();

}  // namespace inkpost::platform
