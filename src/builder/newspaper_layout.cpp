#include "builder/newspaper_layout.h"

#include "builder/ansi_colour.h"
#include "builder/block_file.h"
#include "builder/block_text.h"
#include "common/text.h"

namespace inkpost::builder::newspaper {

namespace {

constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';

constexpr int kIssueLabelColumn = 55;
constexpr int kIssueNumberColumn = 63;
constexpr int kLongDateColumn = 6;
constexpr int kEditionColumn = 4;
constexpr int kTitleColumn = 33;
constexpr int kInnerTextColumn = 6;
constexpr int kCentringSpan = 76;
constexpr int kInsideWidth = 67;       // columns 3 to 69
constexpr int kInnerInsideWidth = 61;  // columns 6 to 66
constexpr int kConferenceNameWidth = 25;
constexpr int kSysopNameWidth = 20;
constexpr int kMarksPerLine = 2;

constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

// Column 1 a blank, column 2 left, columns 3 to 69 fill, column 70 right, column 71 a blank.
std::string Frame(char left, const std::string& inside, char right) {
  return " " + std::string(1, left) + inside + std::string(1, right) + " ";
}

std::string InnerBox(char left, char fill, char right) {
  return "  " + std::string(1, left) + Repeat(kInnerInsideWidth, fill) + std::string(1, right) +
         "  ";
}

std::string InsideBlanks() { return Repeat(kInsideWidth, ' '); }

std::string Centred(std::string line, const std::string& text) {
  const std::string trimmed = common::TrimTrailingBlanks(text);
  PlaceText(line, CentringOffset(kCentringSpan, static_cast<int>(trimmed.size())), trimmed);
  return line;
}

// Border before columns 1 and 2, colour over columns 3 to 69, border again
// over columns 70 and 71.
std::string Framed(const std::string& border, const std::string& colour, const std::string& line) {
  return border + Columns(line, 1, 2) + colour + Columns(line, 3, 69) + border +
         Columns(line, 70, 71) + std::string(resetSequence);
}

std::string Plain(const std::string& border, const std::string& line) {
  return std::string(resetSequence) + border + line + std::string(resetSequence);
}

std::string WithReset(std::int16_t attribute) {
  return std::string(resetSequence) + AttributeToAnsi(attribute);
}

}  // namespace

std::string LongDate(const BulletinMessage& message) {
  const std::string month = message.dateText.substr(0, 2);
  const std::string day = message.dateText.substr(3, 2);
  const int number = static_cast<int>(common::ReadInteger(month));
  const std::string name = number >= 1 && number <= 12 ? kMonthNames[number - 1] : month;
  return name + " " + day + ", " + std::to_string(message.year);
}

Page FillPage(const BulletinMessage& message, const RebuildState& state,
              const records::ConferenceRecord& conference) {
  Page p;
  const std::string horizontal = Repeat(kInsideWidth, kHorizontal);
  p.t[1] = Frame(kTopLeft, horizontal, kTopRight);
  p.t[2] = Frame(kVertical, InsideBlanks(), kVertical);
  PlaceText(p.t[2], kIssueLabelColumn, "Issue #");
  p.t[3] = Frame(kVertical, InsideBlanks(), kVertical);
  p.t[4] = p.t[3];
  p.t[5] = p.t[3];
  PlaceText(p.t[5], kTitleColumn, "DAILY NEWS");
  p.t[6] = p.t[3];
  p.t[7] = p.t[3];
  p.t[8] = Frame(kVertical, InnerBox(kTopLeft, kHorizontal, kTopRight), kVertical);
  p.t[9] = Frame(kVertical, InnerBox(kVertical, ' ', kVertical), kVertical);
  p.t[10] = Frame(kVertical, InnerBox(kBottomLeft, kHorizontal, kBottomRight), kVertical);
  p.t[11] = Frame(kBottomLeft, horizontal, kBottomRight);

  PlaceText(p.t[2], kLongDateColumn, LongDate(message));
  PlaceText(p.t[2], kIssueNumberColumn, common::DecimalText(message.messageNumber));
  PlaceText(p.t[3], kEditionColumn,
            "EDITION: " + common::FixedField(conference.conferenceName, kConferenceNameWidth) +
                "    EDITOR: " + common::FixedField(conference.sysopName, kSysopNameWidth));
  p.t[6] = Centred(p.t[6], state.bbsName);
  p.t[7] = Centred(p.t[7], message.headline);
  for (const std::string& line : message.lines) {
    std::string filled = p.t[9];
    PlaceText(filled, kInnerTextColumn, line);
    p.textLines.push_back(std::move(filled));
  }
  return p;
}

std::string AsciiBlock(const BulletinMessage& message, const RebuildState& state,
                       const records::ConferenceRecord& conference) {
  const Page p = FillPage(message, state, conference);
  std::string block;
  for (int i = 1; i <= 9; ++i) AddLine(block, p.t[i]);
  for (const std::string& line : p.textLines) AddLine(block, line);
  AddLine(block, p.t[10]);
  AddLine(block, p.t[11]);
  AddLine(block, " ");
  return block;
}

std::string AnsiBlock(const BulletinMessage& message, const RebuildState& state,
                      const records::ConferenceRecord& conference) {
  const Page p = FillPage(message, state, conference);
  const std::string border = WithReset(conference.colorBorder);
  const std::string header = WithReset(conference.colorHeader);
  const std::string name = WithReset(conference.colorBbsName);
  const std::string headline = WithReset(conference.colorHeadline);
  std::string block;
  AddLine(block, Plain(border, p.t[1]));
  AddLine(block, Framed(border, header, p.t[2]));
  AddLine(block, Framed(border, header, p.t[3]));
  AddLine(block, Plain(border, p.t[4]));
  AddLine(block, Framed(border, name, p.t[5]));
  AddLine(block, Framed(border, name, p.t[6]));
  AddLine(block, Framed(border, headline, p.t[7]));
  AddLine(block, Plain(border, p.t[8]));
  for (std::size_t i = 0; i < p.textLines.size(); ++i) {
    const std::string& l = p.textLines[i];
    AddLine(block, border + Columns(l, 1, 5) + TextLineColour(conference, static_cast<int>(i) + 1) +
                       Columns(l, 6, 66) + border + Columns(l, 67, 71) +
                       std::string(resetSequence));
  }
  AddLine(block, Plain(border, p.t[10]));
  AddLine(block, Plain(border, p.t[11]));
  return block;
}

int WriteAsciiBlock(BuildContext& context, BulletinMessage& message, RebuildState& state) {
  return WriteBulletinBlock(context, state, context.conference.asciiBulletinFile,
                            kMarksPerLine * message.bodyLineCount(),
                            AsciiBlock(message, state, context.conference));
}

int WriteAnsiBlock(BuildContext& context, BulletinMessage& message, RebuildState& state) {
  return WriteBulletinBlock(context, state, context.conference.ansiBulletinFile,
                            kMarksPerLine * message.bodyLineCount(),
                            AnsiBlock(message, state, context.conference));
}

}  // namespace inkpost::builder::newspaper
