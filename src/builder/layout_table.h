// The bulletin layouts by outputStyle.
#pragma once

#include <cstdint>
#include <string>

#include "builder/rebuild_state.h"

namespace inkpost::builder {

// A block's bytes, from the message as the layout sees it.
using BlockText = std::string (*)(const BulletinMessage& message, const RebuildState& state,
                                  const records::ConferenceRecord& conference);

// What the driver needs of a layout: its two blocks (the ASCII one is
// written first), the ">" marks each pass shows per text line, whether the
// headline loses its trailing blanks before the blocks are made (the notice
// blocks then see it so too), and whether the ANSI block draws the paper's
// top line once per rebuild (state.printerTopDone).
struct Layout {
  BlockText asciiBlock;
  BlockText ansiBlock;
  int marksPerLine;
  bool trimsHeadline;
  bool drawsPaperTop;
};

// outputStyle 1 Plain, 2 Newspaper, 3 Printer Paper, 4 Banner; null for any
// other value (no bulletin is written).
const Layout* LayoutFor(std::int16_t outputStyle);

}  // namespace inkpost::builder
