#include "platform/linux/local_time.h"

#include <time.h>

namespace inkpost::platform {

DateTime LocalTimeOf(std::int64_t utcSeconds) {
  const auto moment = static_cast<time_t>(utcSeconds);
  struct tm local {};
  if (!localtime_r(&moment, &local)) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace inkpost::platform
