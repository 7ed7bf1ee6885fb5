// QUARV.WP: a plain sequence of messages, newest first; each is a 38-byte
// header followed by its stored text (lines of 60 bytes, or one byte 255 for
// a line of 60 blanks).
//
// Dates: PackedDate holds 7 bits of year (1900 to 2027). A year from 2028 on
// is stored as the 1900s year with the same last two digits (2031 as 1931):
// the word stays an ordinary date for every reader of the format, nothing
// spills into the month bits, and the mm/dd/yy text that users see is right
// until 2099. Our own readers take the century back with PackedYear: no
// message of a PC BBS predates 1980, so year bits below 80 mean 2000 to 2079.
// Years before 1900 are stored as 1900.
//
// Text: a message has at most kMaxLines lines however its bytes read (a text
// of byte 255 only would otherwise expand to thousands of lines).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"

namespace inkpost::records {

constexpr int kHeaderSize = 38;
constexpr int kLineWidth = 60;
constexpr int kHeadlineWidth = 30;
constexpr int kMaxTextRead = 5940;  // 99 lines of 60: what a bulletin shows of a message
constexpr int kMaxLines = 100;      // what the entry and the editor let a message hold
constexpr int kMaxTextEdited = kMaxLines * kLineWidth;  // what the editor reads, so saves keep it
constexpr std::uint8_t blankLineByte = 255;
inline constexpr const char* kMessageFileName = "QUARV.WP";

struct NewsHeader {
  std::int16_t createdDate = 0;  // PackedDate bit pattern
  std::int16_t createdTime = 0;  // PackedTime bit pattern
  std::int16_t messageNumber = 0;
  std::string headline;  // all 30 bytes, trailing blanks kept
  std::int16_t textLength = 0;
};

NewsHeader DecodeNewsHeader(const std::uint8_t* bytes);
// The two words a walk needs of a header, without making its headline.
std::int16_t HeaderMessageNumber(const std::uint8_t* bytes);
std::int16_t HeaderTextLength(const std::uint8_t* bytes);
void EncodeNewsHeader(const NewsHeader& header, std::uint8_t* bytes);

std::uint16_t PackedDate(const platform::DateTime& when);
std::uint16_t PackedTime(const platform::DateTime& when);
std::string DateText(std::uint16_t packedDate);  // mm/dd/yy
// The full year of a PackedDate: bits 80 to 127 are 1980 to 2027, bits 0 to 79 2000 to 2079.
int PackedYear(std::uint16_t packedDate);
std::string TimeText(std::uint16_t packedTime);         // hh:mm:ss
std::string TwelveHourTime(std::string_view timeText);  // hh:mmam / hh:mmpm

// Stored text from lines; a line of exactly 60 blanks becomes byte 255.
std::string EncodeMessageText(const std::vector<std::string>& lines);
// Lines of 60 characters from stored text (at most maxBytes of it used).
std::vector<std::string> DecodeMessageText(std::string_view stored, int maxBytes = kMaxTextRead);
// The same into lines, whose strings are used again.
void DecodeMessageText(std::string_view stored, int maxBytes, std::vector<std::string>& lines);

}  // namespace inkpost::records
