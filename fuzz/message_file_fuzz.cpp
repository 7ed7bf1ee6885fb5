// The message file reader over arbitrary bytes: the walk, every header and
// text it finds, the damaged tail, and the date and time texts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "records/message_file.h"
#include "records/message_reader.h"
#include "support/news_memory_file.h"

namespace {

using namespace inkpost;

constexpr std::size_t kDateTextSize = 8;
constexpr std::size_t kTwelveHourSize = 7;

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckText(platform::File& file, std::int64_t offset, std::int16_t textLength) {
  std::vector<std::string> lines;
  Require(!records::ReadMessageText(file, offset, textLength, lines));
  Require(lines.size() <= static_cast<std::size_t>(records::kMaxLines));
  for (const auto& line : lines)
    Require(line.size() == static_cast<std::size_t>(records::kLineWidth));
}

void CheckStamp(const records::NewsHeader& h) {
  Require(records::DateText(static_cast<std::uint16_t>(h.createdDate)).size() == kDateTextSize);
  const std::string time = records::TimeText(static_cast<std::uint16_t>(h.createdTime));
  Require(time.size() == kDateTextSize);
  Require(records::TwelveHourTime(time).size() == kTwelveHourSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  testing::MemoryFile file(bytes);
  records::MessageIndex index;
  Require(!records::WalkMessages(file, index));
  std::int64_t expected = 0;
  for (const records::MessageEntry& m : index.messages) {
    Require(m.offset == expected && m.header.textLength >= 0 && m.nextOffset <= index.fileLength);
    Require(m.header.headline.size() == static_cast<std::size_t>(records::kHeadlineWidth));
    CheckText(file, m.offset, m.header.textLength);
    CheckStamp(m.header);
    expected = m.nextOffset;
  }
  // A walk that keeps nothing learns the same of the file.
  records::MessageIndex counted;
  Require(!records::WalkMessages(file, counted, 0));
  Require(counted.messages.empty() && counted.count == index.messages.size() &&
          index.count == index.messages.size() && counted.wholeEnd == expected &&
          counted.numbersInUse == index.numbersInUse && counted.damagedAt == index.damagedAt);
  if (index.damagedAt >= 0) {
    Require(index.damagedAt == expected);
    records::NewsHeader h;
    std::int64_t next = 0;
    bool cut = false;
    if (!records::ReadNewsHeader(file, index.damagedAt, h, next, cut) && !cut)
      CheckText(file, index.damagedAt, h.textLength);
  }
  records::DecodeMessageText(bytes);
  records::TwelveHourTime(bytes);
  return 0;
}
