// The page-pause flags and counters shared by output, line input and the
// text file display.
#pragma once

#include <cstdint>

namespace inkpost::terminal {

// What the page pause asks at a full page: nothing (no display runs), the
// "MORE" prompt, or only the any-key prompt.
enum class PromptKind : std::int16_t { kNone = 0, kMore = 1, kAnyKey = 2 };

struct PageState {
  bool lowerCaseAllowed = false;
  std::int16_t lineCount = 0;
  bool pauseEnabled = false;
  PromptKind promptKind = PromptKind::kNone;
  bool continuousMode = false;
  bool stopRequested = false;
  bool redisplayRequested = false;
};

}  // namespace inkpost::terminal
