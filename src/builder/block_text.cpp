/*
 * Small helpers from which the layouts build their lines and blocks. Columns are counted from 1,
 * as on the screen, and turned into string offsets here. CentringOffset gives a column that
 * PlaceText can take, and AddLine then ends the finished line in the block.
 */
#include "builder/block_text.h"

#include <algorithm>

#include "common/text.h"

namespace inkpost::builder {

namespace {
constexpr int kHighestByteCode = 255;
}  // namespace

std::string Repeat(int count, char c) { return std::string(count > 0 ? count : 0, c); }

// A column below 1 counts as 1, and text beyond the end of the line is dropped: at column 63 of a
// 71-character line, 9 characters fit.
void PlaceText(std::string& line, int column, std::string_view text) {
  const std::size_t start = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  if (start >= line.size()) return;
  // The line keeps its length: an overwrite, not a replace.
  std::char_traits<char>::move(line.data() + start, text.data(),
                               std::min(text.size(), line.size() - start));
}

// first must be at least 1 and at most one past the line's length, or substr throws. Columns 3 to
// 69 become offset 2, length 67.
std::string_view Columns(std::string_view line, int first, int last) {
  return line.substr(static_cast<std::size_t>(first - 1),
                     static_cast<std::size_t>(last - first + 1));
}

// With a span of 76, a length of 71 gives 2.5 and so 2, a length of 69 gives 3.5 and so 4. A
// length above the span gives a negative result.
int CentringOffset(int span, int length) {
  return static_cast<int>(common::HalfToEven(span - length, 2));
}

void AddLine(std::string& block, std::string_view text) {
  block += text;
  block += common::kCrLf;
}

std::string ClosingCharacter(std::int16_t trailerChar) {
  if (trailerChar <= 0 || trailerChar > kHighestByteCode) return {};
  return std::string(1, static_cast<char>(trailerChar));
}

std::string SysopText(const records::ConferenceRecord& conference) {
  return common::TrimTrailingBlanks(conference.sysopName);
}

std::string SentByField(const BulletinMessage& message,
                        const records::ConferenceRecord& conference) {
  return common::FixedField("    Sent by " + SysopText(conference) + " on " + message.dateText +
                                " at " + message.timeText,
                            kFieldWidth);
}

const std::string& TrimHeadline(BulletinMessage& message) {
  message.headline = common::TrimTrailingBlanks(message.headline);
  return message.headline;
}

}  // namespace inkpost::builder
