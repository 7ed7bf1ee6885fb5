// The bulletin layouts by outputStyle.
#pragma once

#include <cstdint>

#include "builder/rebuild_state.h"

namespace inkpost::builder {

struct Layout {
  BlockWriter writeAsciiBlock;
  BlockWriter writeAnsiBlock;
};

// outputStyle 1 Plain, 2 Newspaper, 3 Printer Paper, 4 Banner; null for any
// other value (no bulletin is written).
const Layout* LayoutFor(std::int16_t outputStyle);

}  // namespace inkpost::builder
