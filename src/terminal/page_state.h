// The page-pause flags and counters shared by output, line input and the
// text file display.
#pragma once

#include <cstdint>

namespace inkpost::terminal {

struct PageState {
  bool lowerCaseAllowed = false;
  std::int16_t lineCount = 0;
  bool pauseEnabled = false;
  std::int16_t promptKind = 0;
  bool continuousMode = false;
  bool stopRequested = false;
  bool redisplayRequested = false;
};

}  // namespace inkpost::terminal
