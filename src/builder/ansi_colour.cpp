#include "builder/ansi_colour.h"

#include <array>

#include "platform/pc_colours.h"

namespace inkpost::builder {

namespace {

constexpr int kForegroundBase = 30;
constexpr int kBackgroundBase = 40;
constexpr int kBlinkFlag = 16;
constexpr int kBrightFlag = 8;
constexpr int kAttributes = 256;

// The sequence of one low byte of an attribute.
std::string Sequence(int low) {
  namespace attr = platform::attribute;
  int fg = (low & attr::kForeground) + ((low & attr::kBlink) ? kBlinkFlag : 0);
  const int bg = (low & attr::kBackground) >> attr::kBackgroundShift;
  bool blink = false;
  bool bright = false;
  if (fg >= kBlinkFlag) {
    fg -= kBlinkFlag;
    blink = true;
  }
  if (fg >= kBrightFlag) {
    fg -= kBrightFlag;
    bright = true;
  }
  const std::string codes = std::to_string(kForegroundBase + platform::kPcAnsiColour[fg]) + ";" +
                            std::to_string(kBackgroundBase + platform::kPcAnsiColour[bg]) + "m";
  if (bright && blink) return "\x1b[1m\x1b[5;" + codes;
  if (blink) return "\x1b[5;" + codes;
  if (bright) return "\x1b[1;" + codes;
  return "\x1b[0;" + codes;
}

}  // namespace

// Every block asks for its colours line by line: made once, on the first ask.
const std::string& AttributeToAnsi(std::int16_t attribute) {
  static const std::array<std::string, kAttributes> kTable = [] {
    std::array<std::string, kAttributes> table;
    for (int low = 0; low < kAttributes; ++low)
      table[static_cast<std::size_t>(low)] = Sequence(low);
    return table;
  }();
  return kTable[static_cast<std::size_t>(attribute & 0xFF)];
}

const std::string& TextLineColour(const records::ConferenceRecord& conference, int lineNumber) {
  return AttributeToAnsi(lineNumber % 2 == 1 ? conference.colorLine2 : conference.colorLine1);
}

}  // namespace inkpost::builder
