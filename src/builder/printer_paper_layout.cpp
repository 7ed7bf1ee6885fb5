#include "builder/printer_paper_layout.h"

#include "builder/ansi_colour.h"
#include "builder/block_file.h"
#include "builder/block_text.h"
#include "common/text.h"

namespace inkpost::builder::printer_paper {

namespace {

constexpr std::string_view kAsciiLeftMargin = " \xB3  O  | ";
constexpr std::string_view kAnsiLeftMargin = "\xB3  O  | ";
constexpr std::string_view kRightMargin = " |  O  \xB3";
constexpr std::string_view kMarginGap = "\x1b[0;47;0m";

std::string F1(const RebuildState& state) {
  return common::FixedField("NEWS FLASH from " + state.bbsName, kFieldWidth);
}

std::string Blank() { return Repeat(kFieldWidth, ' '); }

// Room for a block of the message.
std::size_t BlockSize(const BulletinMessage& message, std::size_t lineBytes) {
  return (message.lines.size() + 8) * lineBytes;
}

class AnsiLines {
 public:
  explicit AnsiLines(const records::ConferenceRecord& conference)
      : border_(AttributeToAnsi(conference.colorBorder)) {}
  void Add(std::string& block, std::string_view colour, std::string_view field) const {
    block += border_;
    block += kAnsiLeftMargin;
    block += kMarginGap;
    block += colour;
    block += field;
    block += kMarginGap;
    block += border_;
    block += kRightMargin;
    block += kMarginGap;
    block += common::kCrLf;
  }
  std::string_view border() const { return border_; }

 private:
  std::string_view border_;
};

void AddAscii(std::string& block, std::string_view field) {
  block += kAsciiLeftMargin;
  block += field;
  block += kRightMargin;
  block += common::kCrLf;
}

}  // namespace

std::string HeadlineField(const std::string& trimmedHeadline) {
  std::string field = Blank();
  const int length = static_cast<int>(trimmedHeadline.size());
  PlaceText(field, (kFieldWidth - length) / 2, trimmedHeadline);
  return field;
}

std::string AsciiBlock(const BulletinMessage& message, const RebuildState& state,
                       const records::ConferenceRecord& conference) {
  std::string block;
  block.reserve(BlockSize(message, kFieldWidth + 20));
  if (!state.printerTopDone) AddAscii(block, Rule(kFieldWidth));
  AddAscii(block, F1(state));
  AddAscii(block, SentByField(message, conference));
  AddAscii(block, Blank());
  AddAscii(block, HeadlineField(common::TrimTrailingBlanks(message.headline)));
  AddAscii(block, Blank());
  for (const std::string& line : message.lines) AddAscii(block, line);
  AddAscii(block, Rule(kFieldWidth));
  return block;
}

std::string AnsiBlock(const BulletinMessage& message, const RebuildState& state,
                      const records::ConferenceRecord& conference) {
  const AnsiLines lines(conference);
  const std::string& headline = AttributeToAnsi(conference.colorHeadline);
  std::string block;
  block.reserve(BlockSize(message, kFieldWidth + 80));
  if (!state.printerTopDone) lines.Add(block, lines.border(), Rule(kFieldWidth));
  lines.Add(block, AttributeToAnsi(conference.colorBbsName), F1(state));
  lines.Add(block, AttributeToAnsi(conference.colorHeader), SentByField(message, conference));
  lines.Add(block, headline, Blank());
  lines.Add(block, headline, HeadlineField(common::TrimTrailingBlanks(message.headline)));
  lines.Add(block, headline, Blank());
  for (std::size_t i = 0; i < message.lines.size(); ++i)
    lines.Add(block, TextLineColour(conference, static_cast<int>(i) + 1), message.lines[i]);
  lines.Add(block, lines.border(), Rule(kFieldWidth));
  return block;
}

}  // namespace inkpost::builder::printer_paper
