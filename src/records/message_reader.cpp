#include "records/message_reader.h"

#include <algorithm>
#include <memory>

#include "common/bytes.h"
#include "common/read_fully.h"

namespace inkpost::records {

platform::DosError ReadNewsHeader(platform::File& file, std::int64_t offset, NewsHeader& header,
                                  std::int64_t& nextOffset, bool& cut) {
  std::uint8_t bytes[kHeaderSize];
  std::size_t got = 0;
  if (platform::DosError rc = common::ReadFullyAt(file, offset, bytes, sizeof bytes, got))
    return rc;
  cut = got < sizeof bytes;
  if (cut) return platform::DosError::kNone;
  header = DecodeNewsHeader(bytes);
  nextOffset = offset + kHeaderSize + header.textLength;
  return platform::DosError::kNone;
}

platform::DosError ReadMessageText(platform::File& file, std::int64_t offset,
                                   std::int16_t textLength, std::vector<std::string>& lines) {
  const std::size_t wanted =
      static_cast<std::size_t>(std::clamp<int>(textLength, 0, kMaxTextEdited));
  char stored[kMaxTextEdited];
  std::size_t got = 0;
  if (platform::DosError rc =
          common::ReadFullyAt(file, offset + kHeaderSize, stored, wanted, got)) {
    lines.clear();
    return rc;
  }
  DecodeMessageText(std::string_view(stored, got), kMaxTextEdited, lines);
  return platform::DosError::kNone;
}

platform::DosError StepWalk(platform::File& file, std::int64_t fileLength, std::int64_t offset,
                            MessageEntry& entry, WalkStep& step) {
  entry = {};
  entry.offset = offset;
  if (offset >= fileLength - 1) {
    step = WalkStep::kEnd;
    return platform::DosError::kNone;
  }
  bool cut = false;
  if (const platform::DosError rc =
          ReadNewsHeader(file, offset, entry.header, entry.nextOffset, cut))
    return rc;
  if (cut)
    step = WalkStep::kHeaderCut;
  else if (entry.header.textLength < 0 || entry.nextOffset > fileLength)
    step = WalkStep::kTextCut;
  else
    step = WalkStep::kMessage;
  return platform::DosError::kNone;
}

namespace {

// The walk itself; with stopAtKeep it ends once `keep` messages are kept.
WalkResult Walk(platform::File& file, MessageIndex& index, std::size_t keep, bool stopAtKeep,
                std::optional<SoughtMessage> sought, const std::function<bool()>& abandon) {
  constexpr std::size_t kStepsBetweenAsks = 1 << 16;
  index = {};
  index.fileLength = file.Size();
  bool foundExactly = false;
  std::int64_t offset = 0;
  std::uint8_t bytes[kHeaderSize];
  while (!(stopAtKeep && index.messages.size() >= keep)) {
    if (abandon && index.count % kStepsBetweenAsks == kStepsBetweenAsks - 1 && abandon())
      return {WalkResult::End::kAbandoned};
    if (offset >= index.fileLength - 1) break;
    std::size_t got = 0;
    if (platform::DosError rc = common::ReadFullyAt(file, offset, bytes, sizeof bytes, got))
      return WalkResult::ReadFailed(rc);
    // Only the two words are read of a header that is merely counted: a
    // headline string each would cost more than the walk.
    const std::int16_t textLength = got < sizeof bytes ? -1 : HeaderTextLength(bytes);
    const std::int64_t next = offset + kHeaderSize + textLength;
    if (textLength < 0 || next > index.fileLength) {
      index.damagedAt = offset;
      break;
    }
    ++index.count;
    const int number = HeaderMessageNumber(bytes);
    if (number >= 0) index.numbersInUse.set(static_cast<std::size_t>(number));
    index.highestNumber = std::max(index.highestNumber, number);
    const bool kept = index.messages.size() < keep;
    const bool matches = sought && !foundExactly && number == sought->number;
    if (kept || matches) {
      MessageEntry entry{DecodeNewsHeader(bytes), offset, next};
      if (matches) {
        foundExactly = offset == sought->offset;
        if (foundExactly || !index.found) index.found = entry;
      }
      if (kept) index.messages.push_back(std::move(entry));
    }
    offset = next;
    index.wholeEnd = offset;
  }
  return {};
}

WalkResult WalkFile(platform::Files& files, std::string_view name, MessageIndex& index,
                    std::size_t keep, bool stopAtKeep, std::optional<SoughtMessage> sought,
                    const std::function<bool()>& abandon) {
  index = {};
  std::unique_ptr<platform::File> file;
  const platform::DosError rc =
      files.Open(name, platform::Access::kRead, platform::Share::kDenyNone, file);
  if (rc == platform::DosError::kFileNotFound) return {};
  if (rc) return WalkResult::ReadFailed(rc);
  // Headers are a message apart: a read each would cost more than the bytes between.
  file->ReadAhead(kWalkReadAhead);
  return Walk(*file, index, keep, stopAtKeep, sought, abandon);
}

}  // namespace

WalkResult WalkMessages(platform::File& file, MessageIndex& index, std::size_t keep,
                        std::optional<SoughtMessage> sought, const std::function<bool()>& abandon) {
  return Walk(file, index, keep, false, sought, abandon);
}

WalkResult WalkMessageFile(platform::Files& files, std::string_view name, MessageIndex& index,
                           std::size_t keep, std::optional<SoughtMessage> sought,
                           const std::function<bool()>& abandon) {
  return WalkFile(files, name, index, keep, false, sought, abandon);
}

WalkResult WalkFirstMessages(platform::Files& files, std::string_view name, MessageIndex& index,
                             std::size_t keep, const std::function<bool()>& abandon) {
  return WalkFile(files, name, index, keep, true, std::nullopt, abandon);
}

const MessageEntry* FindMessage(const MessageIndex& index, std::int64_t offset,
                                std::int16_t number) {
  const MessageEntry* byNumber = nullptr;
  for (const MessageEntry& m : index.messages) {
    if (m.header.messageNumber != number) continue;
    if (m.offset == offset) return &m;
    if (!byNumber) byNumber = &m;
  }
  return byNumber;
}

}  // namespace inkpost::records
