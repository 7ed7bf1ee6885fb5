#include "builder/notice_blocks.h"

#include <algorithm>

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

// Room for a block of the message, closing character and reset line included.
std::size_t BlockSize(const BulletinMessage& message) {
  constexpr std::size_t kLineBytes = 64;  // 60 characters and the line end, or less
  constexpr std::size_t kOwnBytes = 256;  // its own lines and sequences
  return 2 * message.lines.size() * kLineBytes + kOwnBytes;
}

// Lines 3 to the last: the same in both files.
void AddNoticeBody(std::string& block, const BulletinMessage& message, const RebuildState& state,
                   const records::ConferenceRecord& conference) {
  const bool narrow = Narrow(conference);
  AddLine(block, state.bbsName);
  block += "From: ";
  AddLine(block, SysopText(conference));
  block += "Date: ";
  block += message.dateText;
  block += " at ";
  AddLine(block, message.timeText);
  block += "Subject: ";
  AddLine(block, message.headline);
  AddLine(block, " ");
  for (const std::string& line : message.lines) {
    if (narrow) {
      const std::string_view text = line;
      AddLine(block, text.substr(0, kHalfLine));
      const std::string_view second =
          text.substr(std::min(text.size(), std::size_t{kHalfLine}), kHalfLine);
      if (!common::IsBlank(second)) AddLine(block, second);
    } else {
      AddLine(block, line);
    }
  }
  block.append(static_cast<std::size_t>(narrow ? kNarrowRule : kFieldWidth), '-');
  block += common::kCrLf;
}

}  // namespace

bool NoticeFilesWanted(const records::ConferenceRecord& conference) {
  return conference.noticeWidth != 0;
}

std::string PlainNoticeBlock(const BulletinMessage& message, const RebuildState& state,
                             const records::ConferenceRecord& conference) {
  std::string block;
  block.reserve(BlockSize(message));
  AddLine(block, Rule(Narrow(conference) ? kNarrowRule : kFieldWidth));
  AddLine(block, "NEWS FLASH");
  AddNoticeBody(block, message, state, conference);
  return block;
}

std::string AnsiNoticeBlock(const BulletinMessage& message, const RebuildState& state,
                            const records::ConferenceRecord& conference) {
  std::string block;
  block.reserve(BlockSize(message));
  block += resetSequence;
  block += kBrightYellowOnBlack;
  AddLine(block, Rule(Narrow(conference) ? kNarrowRule : kFieldWidth));
  block += kBrightYellowOnBlack;
  AddLine(block, "NEWS FLASH");
  AddNoticeBody(block, message, state, conference);
  return block;
}

platform::DosError WriteNoticeBlocks(BuildContext& context, BulletinMessage& message,
                                     RebuildState& state) {
  const records::ConferenceRecord& c = context.conference;
  if (!NoticeFilesWanted(c)) return platform::DosError::kNone;
  const std::string closing = ClosingCharacter(c.trailerChar);
  if (!common::IsBlank(c.asciiNoticeFile)) {
    ShowMarks(context.session, message.bodyLineCount());
    std::string block = PlainNoticeBlock(message, state, c);
    block += closing;
    if (platform::DosError rc = AppendBlock(context, state, c.asciiNoticeFile, block)) return rc;
  }
  if (!common::IsBlank(c.ansiNoticeFile)) {
    ShowMarks(context.session, message.bodyLineCount());
    std::string block = AnsiNoticeBlock(message, state, c);
    block += closing;
    AddLine(block, resetSequence);
    if (platform::DosError rc = AppendBlock(context, state, c.ansiNoticeFile, block)) return rc;
  }
  return platform::DosError::kNone;
}

}  // namespace inkpost::builder
