#include "builder/plain_layout.h"

#include "builder/ansi_colour.h"
#include "builder/block_file.h"
#include "builder/block_text.h"

namespace inkpost::builder::plain {

namespace {
constexpr std::string_view kHeadlineIndent = "         ";  // the headline starts in column 10
}  // namespace

std::string AsciiBlock(const BulletinMessage& message, const RebuildState& state,
                       const records::ConferenceRecord& conference) {
  std::string block;
  AddLine(block, Rule(kFieldWidth));
  AddLine(block, "NEWS FLASH from " + state.bbsName);
  AddLine(block,
          "From: " + SysopText(conference) + " on " + message.dateText + " at " + message.timeText);
  AddLine(block, "Subject: " + message.headline);
  AddLine(block, " ");
  for (const std::string& line : message.lines) AddLine(block, line);
  AddLine(block, Rule(kFieldWidth));
  return block;
}

std::string AnsiBlock(const BulletinMessage& message, const RebuildState& state,
                      const records::ConferenceRecord& conference) {
  std::string block;
  AddLine(block,
          std::string(resetSequence) + std::string(kBrightYellowOnBlack) + Rule(kFieldWidth));
  AddLine(block, std::string(kBrightYellowOnBlack) + "NEWS FLASH from " + state.bbsName);
  AddLine(block, SentByField(message, conference));
  AddLine(block, std::string(kHeadlineIndent) + message.headline);
  for (const std::string& line : message.lines) AddLine(block, line);
  AddLine(block, Rule(kFieldWidth));
  return block;
}

int WriteAsciiBlock(BuildContext& context, BulletinMessage& message, RebuildState& state) {
  return WriteBulletinBlock(context, state, context.conference.asciiBulletinFile,
                            message.bodyLineCount(),
                            AsciiBlock(message, state, context.conference));
}

int WriteAnsiBlock(BuildContext& context, BulletinMessage& message, RebuildState& state) {
  return WriteBulletinBlock(context, state, context.conference.ansiBulletinFile,
                            message.bodyLineCount(), AnsiBlock(message, state, context.conference));
}

}  // namespace inkpost::builder::plain
