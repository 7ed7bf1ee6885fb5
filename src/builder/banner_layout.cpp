#include "builder/banner_layout.h"

#include <initializer_list>
#include <string_view>

#include "builder/ansi_colour.h"
#include "builder/block_file.h"
#include "builder/block_text.h"
#include "common/text.h"

namespace inkpost::builder::banner {

namespace {

constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kDouble = '\xCD';
constexpr char kSide = '\xBA';
constexpr char kCross = '\xC4';
constexpr char kCrossLeft = '\xB6';
constexpr char kCrossRight = '\xC7';

constexpr int kOuterWidth = 10;   // columns 1 to 10 and 62 to 71
constexpr int kInsideWidth = 49;  // columns 12 to 60
constexpr int kTextColumn = 12;
constexpr int kCentringSpan = 48;
constexpr int kSysopNameWidth = 20;

std::string Template(char outer, char left, char inside, char right) {
  return Repeat(kOuterWidth, outer) + std::string(1, left) + Repeat(kInsideWidth, inside) +
         std::string(1, right) + Repeat(kOuterWidth, outer);
}

std::string Placed(std::string line, int column, std::string_view text) {
  PlaceText(line, column, text);
  return line;
}

}  // namespace

Banner FillBanner(const BulletinMessage& message, const RebuildState& state,
                  const records::ConferenceRecord& conference) {
  const std::string side = Template(' ', kSide, ' ', kSide);
  const std::string cross = Template(kCross, kCrossLeft, ' ', kCrossRight);
  const std::string headline = common::TrimTrailingBlanks(message.headline);
  Banner b;
  b.n[1] = Template(' ', kTopLeft, kDouble, kTopRight);
  b.n[2] = Placed(side, kTextColumn, " NEWS UPDATE from " + state.bbsName);
  b.n[3] = Placed(cross, kTextColumn,
                  "     Date: " + message.dateText + "           Time: " + message.timeText);
  b.n[4] = Placed(cross, kTextColumn,
                  " Sysop: " + common::FixedField(conference.sysopName, kSysopNameWidth));
  b.n[5] = side;
  b.n[6] =
      Placed(side, kTextColumn + CentringOffset(kCentringSpan, static_cast<int>(headline.size())),
             headline);
  b.n[7] = Template(' ', kBottomLeft, kDouble, kBottomRight);
  return b;
}

std::string AsciiBlock(const BulletinMessage& message, const RebuildState& state,
                       const records::ConferenceRecord& conference) {
  const Banner b = FillBanner(message, state, conference);
  std::string block;
  block.reserve((message.lines.size() + 9) * (kWidth + 2));
  AddLine(block, " ");
  for (int i = 1; i <= 7; ++i) AddLine(block, b.n[i]);
  const std::string margin = Repeat(kOuterWidth, ' ');
  for (const std::string& line : message.lines) {
    block += margin;
    AddLine(block, line);
  }
  AddLine(block, " ");
  return block;
}

std::string AnsiBlock(const BulletinMessage& message, const RebuildState& state,
                      const records::ConferenceRecord& conference) {
  const Banner b = FillBanner(message, state, conference);
  const std::string_view reset = resetSequence;
  const std::string_view border = AttributeToAnsi(conference.colorBorder);
  const std::string_view name = AttributeToAnsi(conference.colorBbsName);
  const std::string_view header = AttributeToAnsi(conference.colorHeader);
  const std::string_view headline = AttributeToAnsi(conference.colorHeadline);
  std::string block;
  block.reserve((message.lines.size() + 8) * (kWidth + 64));
  const auto add = [&](std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) block += piece;
    block += common::kCrLf;
  };
  add({reset, " "});
  add({reset, Columns(b.n[1], 1, 10), border, Columns(b.n[1], 11, 61), reset});
  add({Columns(b.n[2], 1, 10), border, Columns(b.n[2], 11, 11), name, Columns(b.n[2], 12, 60),
       border, Columns(b.n[2], 61, 61), reset});
  for (int i : {3, 4})
    add({border, Columns(b.n[i], 1, 11), header, Columns(b.n[i], 12, 60), border,
         Columns(b.n[i], 61, 71), reset});
  add({Columns(b.n[6], 1, 10), border, Columns(b.n[6], 11, 11), headline, Columns(b.n[6], 12, 60),
       reset, border, Columns(b.n[6], 61, 61), reset});
  add({reset, Columns(b.n[7], 1, 10), border, Columns(b.n[7], 11, 61), reset});
  const std::string margin = Repeat(kOuterWidth, ' ');
  for (std::size_t i = 0; i < message.lines.size(); ++i)
    add({reset, margin, TextLineColour(conference, static_cast<int>(i) + 1), message.lines[i],
         reset});
  return block;
}

}  // namespace inkpost::builder::banner
