#include "builder/plain_layout.h"

#include "builder/ansi_colour.h"
#include "builder/block_file.h"
#include "builder/block_text.h"

namespace inkpost::builder::plain {

namespace {
constexpr std::string_view kHeadlineIndent = "         ";  // the headline starts in column 10
}  // namespace

namespace {

// Room for a block of the message.
std::size_t BlockSize(const BulletinMessage& message) {
  constexpr std::size_t kLineBytes = 62;  // 60 characters and the line end
  constexpr std::size_t kOwnBytes = 512;  // its own lines
  return message.lines.size() * kLineBytes + kOwnBytes;
}

}  // namespace

std::string AsciiBlock(const BulletinMessage& message, const RebuildState& state,
                       const records::ConferenceRecord& conference) {
  std::string block;
  block.reserve(BlockSize(message));
  AddLine(block, Rule(kFieldWidth));
  block += "NEWS FLASH from ";
  AddLine(block, state.bbsName);
  block += "From: ";
  block += SysopText(conference);
  block += " on ";
  block += message.dateText;
  block += " at ";
  AddLine(block, message.timeText);
  block += "Subject: ";
  AddLine(block, message.headline);
  AddLine(block, " ");
  for (const std::string& line : message.lines) AddLine(block, line);
  AddLine(block, Rule(kFieldWidth));
  return block;
}

std::string AnsiBlock(const BulletinMessage& message, const RebuildState& state,
                      const records::ConferenceRecord& conference) {
  std::string block;
  block.reserve(BlockSize(message));
  block += resetSequence;
  block += kBrightYellowOnBlack;
  AddLine(block, Rule(kFieldWidth));
  block += kBrightYellowOnBlack;
  block += "NEWS FLASH from ";
  AddLine(block, state.bbsName);
  AddLine(block, SentByField(message, conference));
  block += kHeadlineIndent;
  AddLine(block, message.headline);
  for (const std::string& line : message.lines) AddLine(block, line);
  AddLine(block, Rule(kFieldWidth));
  return block;
}

}  // namespace inkpost::builder::plain
