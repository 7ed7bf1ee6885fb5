#include "builder/next_message.h"

#include <algorithm>
#include <string>

#include "records/message_file.h"
#include "records/message_reader.h"

namespace inkpost::builder {

namespace {

constexpr char kBlank = ' ';

}  // namespace

ReadOutcome ReadNextMessage(platform::File& file, std::int64_t fileSize, RebuildState& state,
                            BulletinMessage& message, platform::DosError& error) {
  const std::int64_t offset = state.position - 1;
  records::MessageEntry entry;
  records::WalkStep step = records::WalkStep::kEnd;
  if ((error = records::StepWalk(file, fileSize, offset, entry, step))) return ReadOutcome::kFailed;
  if (step == records::WalkStep::kEnd || step == records::WalkStep::kHeaderCut)
    return ReadOutcome::kEnd;
  ++state.messageCounter;
  const records::NewsHeader& h = entry.header;

  const auto date = static_cast<std::uint16_t>(h.createdDate);
  message.dateText = records::DateText(date);
  message.timeText =
      records::TwelveHourTime(records::TimeText(static_cast<std::uint16_t>(h.createdTime)));
  message.messageNumber = h.messageNumber;
  message.year = records::PackedYear(date);
  message.headline = h.headline;
  std::replace(message.headline.begin(), message.headline.end(),
               static_cast<char>(records::blankLineByte), kBlank);

  if ((error = records::ReadMessageText(file, offset, h.textLength, message.lines)))
    return ReadOutcome::kFailed;
  if (message.lines.size() > static_cast<std::size_t>(kMaxBodyLines))
    message.lines.resize(kMaxBodyLines);

  // A text cut by the end of the file, or of a negative length, is the last.
  state.position = step == records::WalkStep::kMessage ? entry.nextOffset + 1 : fileSize + 1;
  return ReadOutcome::kMessage;
}

}  // namespace inkpost::builder
