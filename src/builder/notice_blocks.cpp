#include "builder/notice_blocks.h"

#include "builder/ansi_colour.h"
#include "builder/block_file.h"
#include "builder/block_text.h"
#include "common/text.h"

namespace inkpost::builder {

namespace {

constexpr int kNarrowRule = 39;
constexpr int kHalfLine = 30;

bool Narrow(const records::ConferenceRecord& conference) {
  return conference.noticeWidth == kNarrowNoticeWidth;
}

// Lines 3 to the last: the same in both files.
std::string NoticeBody(const BulletinMessage& message, const RebuildState& state,
                       const records::ConferenceRecord& conference) {
  std::string block;
  AddLine(block, state.bbsName);
  AddLine(block, "From: " + SysopText(conference));
  AddLine(block, "Date: " + message.dateText + " at " + message.timeText);
  AddLine(block, "Subject: " + message.headline);
  AddLine(block, " ");
  for (const std::string& line : message.lines) {
    if (Narrow(conference)) {
      AddLine(block, line.substr(0, kHalfLine));
      const std::string second = line.substr(kHalfLine, kHalfLine);
      if (!common::IsBlank(second)) AddLine(block, second);
    } else {
      AddLine(block, line);
    }
  }
  AddLine(block, Rule(Narrow(conference) ? kNarrowRule : kFieldWidth));
  return block;
}

}  // namespace

bool NoticeFilesWanted(const records::ConferenceRecord& conference) {
  return conference.noticeWidth != 0;
}

std::string PlainNoticeBlock(const BulletinMessage& message, const RebuildState& state,
                             const records::ConferenceRecord& conference) {
  std::string block;
  AddLine(block, Rule(Narrow(conference) ? kNarrowRule : kFieldWidth));
  AddLine(block, "NEWS FLASH");
  return block + NoticeBody(message, state, conference);
}

std::string AnsiNoticeBlock(const BulletinMessage& message, const RebuildState& state,
                            const records::ConferenceRecord& conference) {
  std::string block;
  AddLine(block, std::string(resetSequence) + std::string(kBrightYellowOnBlack) +
                     Rule(Narrow(conference) ? kNarrowRule : kFieldWidth));
  AddLine(block, std::string(kBrightYellowOnBlack) + "NEWS FLASH");
  return block + NoticeBody(message, state, conference);
}

int WriteNoticeBlocks(BuildContext& context, BulletinMessage& message, RebuildState& state) {
  const records::ConferenceRecord& c = context.conference;
  if (!NoticeFilesWanted(c)) return 0;
  const std::string closing = ClosingCharacter(c.trailerChar);
  if (!common::IsBlank(c.asciiNoticeFile)) {
    ShowMarks(context.session, message.bodyLineCount());
    if (int rc = AppendBlock(context, state, c.asciiNoticeFile,
                             PlainNoticeBlock(message, state, c) + closing))
      return rc;
  }
  if (!common::IsBlank(c.ansiNoticeFile)) {
    ShowMarks(context.session, message.bodyLineCount());
    std::string block = AnsiNoticeBlock(message, state, c) + closing;
    AddLine(block, resetSequence);
    if (int rc = AppendBlock(context, state, c.ansiNoticeFile, block)) return rc;
  }
  return 0;
}

}  // namespace inkpost::builder
