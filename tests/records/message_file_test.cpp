/*
 * Pins down the stored form of a news message: a 38-byte header, text in lines of 60 characters,
 * and a date and a time packed into 16 bits each. Encoders and decoders are compared with bytes
 * from HandMessage and HandLine or with literal numbers, and the header is also taken through both
 * directions. Tables of cases carry a label or the input itself, which a failure prints.
 */
#include "records/message_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/conference_fixture.h"

namespace inkpost::records {
namespace {

using testing::HandLine;

const std::string kBlank60(60, ' ');

// Converts character by character, so '\xFF' arrives as 255 even where char is signed.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(NewsHeaderTest, DecodesHandMadeBytesAndEncodesThemBack) {
  const std::string raw = testing::HandMessage(0xBC4E, 0x5000, 7, "HELLO", "");
  ASSERT_EQ(raw.size(), 38u);
  std::string bytes = raw;
  // The length is little-endian: byte 36 is its low half, and byte 37 stays 0 from the empty text.
  bytes[36] = 60;  // textLength 60, no text needed for the header alone
  const NewsHeader h = DecodeNewsHeader(Bytes(bytes).data());
  EXPECT_EQ(h.createdDate, static_cast<std::int16_t>(0xBC4E));  // bit 15 set: reads negative
  EXPECT_EQ(h.createdTime, 0x5000);
  EXPECT_EQ(h.messageNumber, 7);
  EXPECT_EQ(h.headline, "HELLO" + std::string(25, ' '));
  EXPECT_EQ(h.textLength, 60);
  // 0xBC4E reads as -17330 in the signed field; the cast gives DateText the same 16 bits unsigned.
  EXPECT_EQ(DateText(static_cast<std::uint16_t>(h.createdDate)), "03/15/94");

  std::vector<std::uint8_t> out(38, 0);
  EncodeNewsHeader(h, out.data());
  EXPECT_EQ(out, Bytes(bytes));
}

TEST(NewsHeaderTest, ShortHeadlineIsPaddedLongOneCut) {
  NewsHeader h;
  h.headline = "Picnic";
  std::vector<std::uint8_t> out(38, 0);
  EncodeNewsHeader(h, out.data());
  EXPECT_EQ(std::string(out.begin() + 6, out.begin() + 36), "Picnic" + std::string(24, ' '));
  // The headline field is bytes 6 to 35. Uncut, 35 characters would run to byte 40, over the
  // length at 36 and 37.
  h.headline = std::string(35, 'x');
  EncodeNewsHeader(h, out.data());
  EXPECT_EQ(std::string(out.begin() + 6, out.begin() + 36), std::string(30, 'x'));
  EXPECT_EQ(out[36], 0);  // textLength not overwritten by the headline
}

// The one-byte form depends on the line before padding: exactly 60 blanks become 255, while an
// empty line or 30 blanks are padded and stored as 60 blank bytes.
TEST(MessageTextTest, Encodes) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string stored;
  } cases[] = {
      {"no lines", {}, ""},
      {"a short line is padded", {"Hi there"}, HandLine("Hi there")},
      {"60 blanks between lines is one byte 255",
       {"A", kBlank60, "B"},
       HandLine("A") + "\xFF" + HandLine("B")},
      {"an empty line is 60 blank bytes", {""}, kBlank60},
      {"30 blanks are not a blank line", {std::string(30, ' ')}, kBlank60},
      {"an over-long line is cut", {std::string(61, 'x')}, std::string(60, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeMessageText(c.lines), c.stored) << c.what;
}

TEST(MessageTextTest, Decodes) {
  std::string full;  // 100 lines of 60 characters: 6000 bytes
  std::vector<std::string> first99;
  for (int i = 1; i <= 100; ++i) {
    const std::string line = HandLine("line " + std::to_string(i));
    full += line;
    if (i <= 99) first99.push_back(line);
  }
  struct Case {
    const char* what;
    std::string stored;
    std::vector<std::string> lines;
  } cases[] = {
      {"no text", "", {}},
      {"byte 255 is 60 blanks", "\xFF", {kBlank60}},
      {"60 blank bytes", kBlank60, {kBlank60}},
      {"characters after the last whole line are dropped", HandLine("A") + "xyz", {HandLine("A")}},
      {"255 expands before the text is cut", "ab\xFF", {HandLine("ab")}},
      {"only the first 5940 bytes are read", full, first99},
      {"no more than 100 lines, however many 255s", std::string(150, '\xFF'),
       std::vector<std::string>(100, kBlank60)},
  };
  // Starts with three leftover lines and is passed on from case to case, so a decoder that
  // appended or kept old lines would fail, first on the empty text.
  std::vector<std::string> reused(3, "lines of an earlier text");
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeMessageText(c.stored), c.lines) << c.what;
    DecodeMessageText(c.stored, kMaxTextRead, reused);
    EXPECT_EQ(reused, c.lines) << c.what << ", into lines used before";
  }
}

// Date is year << 9 | month << 5 | day, with month and day counted from 0: 15 March 1994 is 94 <<
// 9 | 2 << 5 | 14 = 0xBC4E. Time is hour << 11 | minute << 5 | second / 2. The year field ends at
// 127, which is 2027; 2028 is stored as 28.
TEST(PackedDateTimeTest, PacksTheClock) {
  struct Case {
    platform::DateTime when;
    std::uint16_t date;
    std::uint16_t time;
  } cases[] = {
      {{1994, 3, 15, 10, 0, 0}, 0xBC4E, 0x5000},
      {{2000, 1, 1, 0, 0, 1}, 100 << 9, 0},        // odd second rounds down
      {{2027, 12, 31, 23, 59, 59}, 65406, 49021},  // the last the format holds
      {{2028, 1, 5, 13, 5, 22}, 14340, 26795},     // stored as 1928
      {{2100, 2, 1, 0, 0, 0}, 32, 0},              // stored as 1900
      {{1899, 6, 1, 0, 0, 0}, 160, 0},             // before the format: 1900
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PackedDate(c.when), c.date) << c.when.year;
    EXPECT_EQ(PackedTime(c.when), c.time) << c.when.year;
  }
}

TEST(DateTimeTextTest, Texts) {
  EXPECT_EQ(DateText(100 << 9), "01/01/00");  // 1 January 2000
  EXPECT_EQ(DateText(0xBC4E), "03/15/94");
  EXPECT_EQ(DateText(65406), "12/31/27");
  EXPECT_EQ(DateText(14340), "01/05/28");  // a 2028 date keeps its text
  // Stored years up to 79 are read as 20xx and 80 to 127 count from 1900, so 28 gives 2028, 80
  // gives 1980 and 127 gives 2027.
  EXPECT_EQ(PackedYear(14340), 2028);
  EXPECT_EQ(PackedYear(PackedDate({1980, 1, 1, 0, 0, 0})), 1980);
  EXPECT_EQ(PackedYear(PackedDate({2027, 12, 31, 0, 0, 0})), 2027);
  EXPECT_EQ(PackedYear(PackedDate({2079, 6, 1, 0, 0, 0})), 2079);
  EXPECT_EQ(TimeText(7), "00:00:14");
  // 20651 = 10 << 11 | 5 << 5 | 11, and the 11 stands for 22 seconds.
  EXPECT_EQ(TimeText(20651), "10:05:22");
  EXPECT_EQ(TimeText(49021), "23:59:58");  // seconds are always even
}

// Seconds are dropped, not rounded, so 11:59:59 stays 11:59am. Hours 00 and 12 both show as 12 and
// differ only in am or pm.
TEST(DateTimeTextTest, TwelveHourTime) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"13:05:22", "01:05pm"}, {"12:00:00", "12:00pm"}, {"00:30:10", "12:30am"},
      {"09:41:58", "09:41am"}, {"23:59:59", "11:59pm"}, {"00:05:00", "12:05am"},
      {"12:05:00", "12:05pm"}, {"11:59:59", "11:59am"}, {"01:00:00", "01:00am"},
  };
  for (const auto& c : cases) EXPECT_EQ(TwelveHourTime(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace inkpost::records
