// A moment given in seconds since 1970 UTC as the board's local date and
// time, by the time zone the host runs the board in (TZ).
#pragma once

#include <cstdint>

#include "platform/devices.h"

namespace inkpost::platform {

DateTime LocalTimeOf(std::int64_t utcSeconds);

}  // namespace inkpost::platform
