#include "records/message_file.h"

#include <algorithm>
#include <cstring>

#include "common/bytes.h"
#include "common/text.h"

namespace inkpost::records {

namespace {

constexpr int kDateOffset = 0;
constexpr int kTimeOffset = 2;
constexpr int kNumberOffset = 4;
constexpr int kHeadlineOffset = 6;
constexpr int kLengthOffset = 36;

constexpr int kBaseYear = 1900;
constexpr int kLastYear = 2027;  // 7 bits of year
constexpr int kCentury = 100;
constexpr int kYearShift = 9;
constexpr int kMonthShift = 5;
constexpr int kMonthMask = 0x0F;
constexpr int kDayMask = 0x1F;
constexpr int kHourShift = 11;
constexpr int kMinuteShift = 5;
constexpr int kMinuteMask = 0x3F;
constexpr int kSecondMask = 0x1F;
constexpr int kNoonHour = 12;

int YearBits(int year) {
  if (year < kBaseYear) return 0;
  if (year > kLastYear) return year % kCentury;
  return year - kBaseYear;
}

}  // namespace

NewsHeader DecodeNewsHeader(const std::uint8_t* bytes) {
  NewsHeader h;
  h.createdDate = common::GetInt16(bytes + kDateOffset);
  h.createdTime = common::GetInt16(bytes + kTimeOffset);
  h.messageNumber = common::GetInt16(bytes + kNumberOffset);
  h.headline.assign(reinterpret_cast<const char*>(bytes + kHeadlineOffset), kHeadlineWidth);
  h.textLength = common::GetInt16(bytes + kLengthOffset);
  return h;
}

std::int16_t HeaderMessageNumber(const std::uint8_t* bytes) {
  return common::GetInt16(bytes + kNumberOffset);
}

std::int16_t HeaderTextLength(const std::uint8_t* bytes) {
  return common::GetInt16(bytes + kLengthOffset);
}

void EncodeNewsHeader(const NewsHeader& header, std::uint8_t* bytes) {
  common::PutInt16(bytes + kDateOffset, header.createdDate);
  common::PutInt16(bytes + kTimeOffset, header.createdTime);
  common::PutInt16(bytes + kNumberOffset, header.messageNumber);
  const std::string headline = common::FixedField(header.headline, kHeadlineWidth);
  std::memcpy(bytes + kHeadlineOffset, headline.data(), kHeadlineWidth);
  common::PutInt16(bytes + kLengthOffset, header.textLength);
}

std::uint16_t PackedDate(const platform::DateTime& when) {
  const int month = std::clamp(when.month, 1, 12) - 1;
  const int day = std::clamp(when.day, 1, 31) - 1;
  return static_cast<std::uint16_t>(YearBits(when.year) << kYearShift | month << kMonthShift | day);
}

std::uint16_t PackedTime(const platform::DateTime& when) {
  const int hour = std::clamp(when.hour, 0, 23);
  const int minute = std::clamp(when.minute, 0, 59);
  const int second = std::clamp(when.second, 0, 59);
  return static_cast<std::uint16_t>(hour << kHourShift | minute << kMinuteShift | second / 2);
}

std::string DateText(std::uint16_t packedDate) {
  const int day = (packedDate & kDayMask) + 1;
  const int month = (packedDate >> kMonthShift & kMonthMask) + 1;
  const int year = (packedDate >> kYearShift) + kBaseYear;
  return common::TwoDigits(month) + "/" + common::TwoDigits(day) + "/" + common::TwoDigits(year);
}

int PackedYear(std::uint16_t packedDate) {
  constexpr int kFirstBbsYearBits = 80;  // 1980: no PC file or message is older
  const int bits = packedDate >> kYearShift;
  return (bits < kFirstBbsYearBits ? kBaseYear + kCentury : kBaseYear) + bits;
}

std::string TimeText(std::uint16_t packedTime) {
  const int hour = packedTime >> kHourShift;
  const int minute = packedTime >> kMinuteShift & kMinuteMask;
  const int second = (packedTime & kSecondMask) * 2;
  return common::TwoDigits(hour) + ":" + common::TwoDigits(minute) + ":" +
         common::TwoDigits(second);
}

std::string TwelveHourTime(std::string_view timeText) {
  const std::string_view hourDigits = timeText.substr(0, 2);
  const long long h = common::ReadInteger(hourDigits);
  std::string hour;
  std::string_view suffix = "am";
  if (h > kNoonHour) {
    hour = std::to_string(h - kNoonHour);
    suffix = "pm";
  } else if (h == kNoonHour) {
    hour = "12";
    suffix = "pm";
  } else if (h == 0) {
    hour = "12";
  } else {
    hour = hourDigits;
  }
  if (hour.size() == 1) hour.insert(hour.begin(), '0');
  const std::string_view minutes = timeText.size() > 2 ? timeText.substr(2, 3) : "";
  return hour + std::string(minutes) + std::string(suffix);
}

std::string EncodeMessageText(const std::vector<std::string>& lines) {
  const std::string blankLine(kLineWidth, ' ');
  std::string stored;
  for (const std::string& line : lines) {
    if (line == blankLine)
      stored += static_cast<char>(blankLineByte);
    else
      stored += common::FixedField(line, kLineWidth);
  }
  return stored;
}

std::vector<std::string> DecodeMessageText(std::string_view stored, int maxBytes) {
  std::vector<std::string> lines;
  DecodeMessageText(stored, maxBytes, lines);
  return lines;
}

void DecodeMessageText(std::string_view stored, int maxBytes, std::vector<std::string>& lines) {
  stored = stored.substr(0, static_cast<std::size_t>(std::max(maxBytes, 0)));
  constexpr auto kWidth = static_cast<std::size_t>(kLineWidth);
  constexpr auto kMost = static_cast<std::size_t>(kMaxLines);
  std::size_t whole = 0;   // lines filled
  std::size_t column = 0;  // characters in the line after them
  // Appends count characters, from text or blanks when text is null.
  const auto put = [&](const char* text, std::size_t count) {
    while (count > 0 && whole < kMost) {
      if (column == 0 && whole == lines.size()) lines.emplace_back().reserve(kWidth);
      std::string& line = lines[whole];
      if (column == 0) line.clear();
      const std::size_t n = std::min(count, kWidth - column);
      if (text) {
        line.append(text, n);
        text += n;
      } else {
        line.append(n, ' ');
      }
      count -= n;
      column += n;
      if (column == kWidth) {
        ++whole;
        column = 0;
      }
    }
  };
  const char blank = static_cast<char>(blankLineByte);
  for (std::size_t at = 0; at < stored.size() && whole < kMost;) {
    if (stored[at] == blank) {
      put(nullptr, kWidth);
      ++at;
      continue;
    }
    std::size_t run = stored.find(blank, at);
    if (run == std::string_view::npos) run = stored.size();
    put(stored.data() + at, run - at);
    at = run;
  }
  lines.resize(whole);  // a line left unfilled is no line
}

}  // namespace inkpost::records
