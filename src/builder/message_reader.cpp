#include "builder/message_reader.h"

#include <algorithm>
#include <string>

#include "records/message_file.h"

namespace inkpost::builder {

namespace {

constexpr char kBlank = ' ';

// Reads up to size bytes at offset; what is there, or an error code.
int ReadAt(platform::File& file, std::int64_t offset, std::size_t size, std::string& out) {
  out.assign(size, '\0');
  if (int rc = file.Seek(offset)) return rc;
  std::size_t total = 0;
  while (total < size) {
    std::size_t got = 0;
    if (int rc = file.Read(out.data() + total, size - total, got)) return rc;
    if (got == 0) break;
    total += got;
  }
  out.resize(total);
  return 0;
}

}  // namespace

ReadOutcome ReadNextMessage(platform::File& file, std::int64_t fileSize, RebuildState& state,
                            BulletinMessage& message, int& error) {
  const std::int64_t offset = state.position - 1;
  if (fileSize - offset < records::kHeaderSize) return ReadOutcome::kEnd;
  ++state.messageCounter;
  std::string header;
  if ((error = ReadAt(file, offset, records::kHeaderSize, header))) return ReadOutcome::kFailed;
  if (header.size() < static_cast<std::size_t>(records::kHeaderSize)) return ReadOutcome::kEnd;
  const records::NewsHeader h =
      records::DecodeNewsHeader(reinterpret_cast<const std::uint8_t*>(header.data()));

  const auto date = static_cast<std::uint16_t>(h.createdDate);
  message.dateText = records::DateText(date);
  message.timeText =
      records::TwelveHourTime(records::TimeText(static_cast<std::uint16_t>(h.createdTime)));
  message.messageNumber = h.messageNumber;
  message.year = records::PackedYear(date);
  message.headline = h.headline;
  std::replace(message.headline.begin(), message.headline.end(),
               static_cast<char>(records::blankLineByte), kBlank);

  const std::int64_t textOffset = offset + records::kHeaderSize;
  std::string text;
  if (h.textLength > 0) {
    const auto wanted =
        static_cast<std::size_t>(std::min<int>(h.textLength, records::kMaxTextRead));
    if ((error = ReadAt(file, textOffset, wanted, text))) return ReadOutcome::kFailed;
  }
  message.lines = records::DecodeMessageText(text);
  if (message.lines.size() > static_cast<std::size_t>(kMaxBodyLines))
    message.lines.resize(kMaxBodyLines);

  state.position = h.textLength >= 0 ? textOffset + h.textLength + 1 : fileSize + 1;
  return ReadOutcome::kMessage;
}

}  // namespace inkpost::builder
