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

constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

// Column 1 a blank, column 2 left, columns 3 to 69 fill, column 70 right, column 71 a blank.
std::string Frame(char left, std::string_view inside, char right) {
  std::string line;
  line.reserve(kWidth);
  line += ' ';
  line += left;
  line += inside;
  line += right;
  line += ' ';
  return line;
}

std::string InnerBox(char left, char fill, char right) {
  std::string box = "  ";
  box += left;
  box.append(kInnerInsideWidth, fill);
  box += right;
  box += "  ";
  return box;
}

std::string Placed(std::string line, int column, std::string_view text) {
  PlaceText(line, column, text);
  return line;
}

// The template lines as far as no message fills them, made once.
struct Templates {
  std::string top = Frame(kTopLeft, Repeat(kInsideWidth, kHorizontal), kTopRight);
  std::string blank = Frame(kVertical, Repeat(kInsideWidth, ' '), kVertical);
  std::string issue = Placed(blank, kIssueLabelColumn, "Issue #");
  std::string title = Placed(blank, kTitleColumn, "DAILY NEWS");
  std::string innerTop = Frame(kVertical, InnerBox(kTopLeft, kHorizontal, kTopRight), kVertical);
  std::string inner = Frame(kVertical, InnerBox(kVertical, ' ', kVertical), kVertical);
  std::string innerBottom =
      Frame(kVertical, InnerBox(kBottomLeft, kHorizontal, kBottomRight), kVertical);
  std::string bottom = Frame(kBottomLeft, Repeat(kInsideWidth, kHorizontal), kBottomRight);
};

const Templates& Template() {
  static const Templates kTemplates;
  return kTemplates;
}

void Centre(std::string& line, const std::string& text) {
  const std::string trimmed = common::TrimTrailingBlanks(text);
  PlaceText(line, CentringOffset(kCentringSpan, static_cast<int>(trimmed.size())), trimmed);
}

// A colour after a reset.
struct Colour {
  std::string_view sequence;
};

std::string& operator+=(std::string& block, Colour c) {
  block += resetSequence;
  block += c.sequence;
  return block;
}

// Border before columns 1 and 2, colour over columns 3 to 69, border again
// over columns 70 and 71.
void AddFramed(std::string& block, Colour border, Colour colour, std::string_view line) {
  block += border;
  block += Columns(line, 1, 2);
  block += colour;
  block += Columns(line, 3, 69);
  block += border;
  block += Columns(line, 70, 71);
  block += resetSequence;
  block += common::kCrLf;
}

void AddPlain(std::string& block, Colour border, std::string_view line) {
  block += resetSequence;
  block += border;
  block += line;
  block += resetSequence;
  block += common::kCrLf;
}

// Room for a block of this many text lines, each at most this long.
std::size_t BlockSize(const BulletinMessage& message, std::size_t lineBytes) {
  return (message.lines.size() + 12) * lineBytes;
}

}  // namespace

std::string LongDate(const BulletinMessage& message) {
  const std::string month = message.dateText.substr(0, 2);
  const std::string day = message.dateText.substr(3, 2);
  const int number = static_cast<int>(common::ReadInteger(month));
  const std::string name = number >= 1 && number <= 12 ? kMonthNames[number - 1] : month;
  return name + " " + day + ", " + std::to_string(message.year);
}

namespace {

// Line 2 and 7, which the message fills.
void FillMessageTexts(const BulletinMessage& message, Page& p) {
  const Templates& t = Template();
  p.t[2].assign(t.issue);
  PlaceText(p.t[2], kLongDateColumn, LongDate(message));
  PlaceText(p.t[2], kIssueNumberColumn, common::DecimalText(message.messageNumber));
  p.t[7].assign(t.blank);
  Centre(p.t[7], message.headline);
}

// Lines 3 and 6, which the conference and the board fill.
void FillBoardTexts(const RebuildState& state, const records::ConferenceRecord& conference,
                    Page& p) {
  const Templates& t = Template();
  p.t[3].assign(t.blank);
  PlaceText(p.t[3], kEditionColumn,
            "EDITION: " + common::FixedField(conference.conferenceName, kConferenceNameWidth) +
                "    EDITOR: " + common::FixedField(conference.sysopName, kSysopNameWidth));
  p.t[6].assign(t.blank);
  Centre(p.t[6], state.bbsName);
}

Page Blank() {
  const Templates& t = Template();
  Page p;
  p.t[1] = t.top;
  p.t[4] = t.blank;
  p.t[5] = t.title;
  p.t[8] = t.innerTop;
  p.t[9] = t.inner;
  p.t[10] = t.innerBottom;
  p.t[11] = t.bottom;
  return p;
}

// The page of every block, its strings made once: the message's and the
// board's texts are placed again for each block.
const Page& PageOf(const BulletinMessage& message, const RebuildState& state,
                   const records::ConferenceRecord& conference) {
  thread_local Page page = Blank();
  FillMessageTexts(message, page);
  FillBoardTexts(state, conference, page);
  return page;
}

}  // namespace

Page FillPage(const BulletinMessage& message, const RebuildState& state,
              const records::ConferenceRecord& conference) {
  Page p = Blank();
  FillMessageTexts(message, p);
  FillBoardTexts(state, conference, p);
  return p;
}

std::string AsciiBlock(const BulletinMessage& message, const RebuildState& state,
                       const records::ConferenceRecord& conference) {
  const Page& p = PageOf(message, state, conference);
  std::string block;
  block.reserve(BlockSize(message, kWidth + 2));
  for (int i = 1; i <= 9; ++i) AddLine(block, p.t[i]);
  std::string filled;
  for (const std::string& line : message.lines) {
    filled.assign(p.t[9]);
    PlaceText(filled, kInnerTextColumn, line);
    AddLine(block, filled);
  }
  AddLine(block, p.t[10]);
  AddLine(block, p.t[11]);
  AddLine(block, " ");
  return block;
}

std::string AnsiBlock(const BulletinMessage& message, const RebuildState& state,
                      const records::ConferenceRecord& conference) {
  constexpr std::size_t kSequences = 64;  // the colours and resets of a line, at most
  const Page& p = PageOf(message, state, conference);
  const Colour border{AttributeToAnsi(conference.colorBorder)};
  const Colour header{AttributeToAnsi(conference.colorHeader)};
  const Colour name{AttributeToAnsi(conference.colorBbsName)};
  const Colour headline{AttributeToAnsi(conference.colorHeadline)};
  std::string block;
  block.reserve(BlockSize(message, kWidth + 2 + kSequences));
  AddPlain(block, border, p.t[1]);
  AddFramed(block, border, header, p.t[2]);
  AddFramed(block, border, header, p.t[3]);
  AddPlain(block, border, p.t[4]);
  AddFramed(block, border, name, p.t[5]);
  AddFramed(block, border, name, p.t[6]);
  AddFramed(block, border, headline, p.t[7]);
  AddPlain(block, border, p.t[8]);
  std::string filled;
  for (std::size_t i = 0; i < message.lines.size(); ++i) {
    filled.assign(p.t[9]);
    PlaceText(filled, kInnerTextColumn, message.lines[i]);
    block += border;
    block += Columns(filled, 1, 5);
    block += TextLineColour(conference, static_cast<int>(i) + 1);
    block += Columns(filled, 6, 66);
    block += border;
    block += Columns(filled, 67, 71);
    block += resetSequence;
    block += common::kCrLf;
  }
  AddPlain(block, border, p.t[10]);
  AddPlain(block, border, p.t[11]);
  return block;
}

}  // namespace inkpost::builder::newspaper
