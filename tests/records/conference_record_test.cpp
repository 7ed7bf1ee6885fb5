#include "records/conference_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/linux/dos_files.h"
#include "support/temp_dir.h"

namespace inkpost::records {
namespace {

// A record laid out byte by byte from the field table.
std::string HandMadeRecord() {
  std::string r(kRecordSize, ' ');
  auto put = [&r](int offset, const std::string& text) { r.replace(offset, text.size(), text); };
  auto put16 = [&r](int offset, int value) {
    r[offset] = static_cast<char>(value & 0xFF);
    r[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  put(0, "Main Board");
  put(25, "C:\\NEWS");
  put(69, "NEWS.ANS");
  put(81, "NOTICE.ANS");
  put(93, "NEWS.ASC");
  put(105, "NOTICE.ASC");
  r[117] = '\x5A';
  r[118] = '\xA5';
  put16(119, 40);
  put(121, "Night Desk");
  put16(141, 12);
  put16(143, 2);
  put16(145, 3);
  put16(147, 0x1F);
  put16(149, 0x9E);
  put16(151, 14);
  put16(153, 9);
  put16(155, 10);
  put16(157, 11);
  put16(159, 12);
  return r;
}

struct ConfigFileTest : ::testing::Test {
  ConfigFileTest() {
    files.SetDriveRoot(2, dir.path());
    files.SetHostCurrentDirectory(dir.path());
  }
  testing::TempDir dir;
  platform::DosFiles files;
};

TEST(ConferenceRecordTest, DecodesEveryFieldAtItsOffset) {
  const std::string bytes = HandMadeRecord();
  const ConferenceRecord r =
      DecodeConferenceRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()));
  EXPECT_EQ(r.conferenceName, "Main Board               ");
  EXPECT_EQ(r.conferenceDir, "C:\\NEWS" + std::string(37, ' '));
  EXPECT_EQ(r.ansiBulletinFile, "NEWS.ANS    ");
  EXPECT_EQ(r.ansiNoticeFile, "NOTICE.ANS  ");
  EXPECT_EQ(r.asciiBulletinFile, "NEWS.ASC    ");
  EXPECT_EQ(r.asciiNoticeFile, "NOTICE.ASC  ");
  EXPECT_EQ(r.noticeWidth, 40);
  EXPECT_EQ(r.sysopName, "Night Desk          ");
  EXPECT_EQ(r.nextMessageNumber, 12);
  EXPECT_EQ(r.messageCount, 2);
  EXPECT_EQ(r.outputStyle, 3);
  EXPECT_EQ(r.colorBbsName, 0x1F);
  EXPECT_EQ(r.colorHeader, 0x9E);
  EXPECT_EQ(r.colorHeadline, 14);
  EXPECT_EQ(r.colorBorder, 9);
  EXPECT_EQ(r.colorLine1, 10);
  EXPECT_EQ(r.colorLine2, 11);
  EXPECT_EQ(r.trailerChar, 12);
  EXPECT_EQ(ConferenceFilePath(r, r.ansiBulletinFile), "C:\\NEWS\\NEWS.ANS");
  EXPECT_EQ(ConferenceFilePath(r, "QUARV.WP"), "C:\\NEWS\\QUARV.WP");

  std::uint8_t back[kRecordSize];
  EncodeConferenceRecord(r, back);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), kRecordSize), bytes);
}

TEST(ConferenceRecordTest, AConferenceThatCannotBeEnteredSaysWhy) {
  const struct {
    std::string name, dir;
    std::string_view why;
  } kCases[] = {
      {"Main", "MAIN", ""},
      {"", "MAIN", "has no name"},
      {"   ", "", "has no name"},
      {"Main", "  ", "has no directory"},
      {"Main", std::string("MA\0IN", 5), "has a control byte in its directory"},
      {"Main", "MA\x1bIN", "has a control byte in its directory"},
  };
  for (const auto& c : kCases) {
    ConferenceRecord record;
    record.conferenceName = c.name;
    record.conferenceDir = c.dir;
    EXPECT_EQ(ConferenceUnavailable(record), c.why) << c.name << "|" << c.dir;
    EXPECT_EQ(ConferenceAvailable(record), c.why.empty());
  }
}

TEST(ConferenceRecordTest, LongTextIsCutToItsField) {
  ConferenceRecord r = LoadConference(*std::make_unique<platform::DosFiles>(), -1);
  r.conferenceName = std::string(40, 'N');
  std::uint8_t bytes[kRecordSize];
  EncodeConferenceRecord(r, bytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 26), std::string(25, 'N') + " ");
}

TEST_F(ConfigFileTest, ConferenceNinetyNineIsRecordHundredAndStoreKeepsReservedBytes) {
  std::string file;
  for (int n = 1; n <= 101; ++n) {
    std::string r = HandMadeRecord();
    r.replace(0, 3, n == 101 ? "BBS" : std::to_string(100 + n));
    file += r;
  }
  dir.Write("QUARV.CNF", file);

  const ConferenceRecord c99 = LoadConference(files, 99);
  EXPECT_EQ(c99.conferenceName.substr(0, 3), "200");  // record 100

  ConferenceRecord c5 = LoadConference(files, 5);
  EXPECT_EQ(c5.conferenceName.substr(0, 3), "106");
  c5.outputStyle = 2;
  ASSERT_EQ(StoreConference(files, 5, c5), platform::DosError::kNone);
  std::string expected = file;
  expected[5 * kRecordSize + 145] = 2;
  const std::string after = dir.Read("QUARV.CNF");
  EXPECT_EQ(after, expected);  // only record 6 changed, reserved bytes kept, record 101 untouched
  EXPECT_EQ(after.substr(5 * kRecordSize + 117, 2), "\x5A\xA5");
  EXPECT_EQ(ReadBoardRecord(files).bbsName, "BBS" + HandMadeRecord().substr(3, 27));
}

TEST_F(ConfigFileTest, MissingFileAndRecordsPastTheEndReadBlank) {
  EXPECT_TRUE(LoadConference(files, 0).conferenceName.find_first_not_of(' ') == std::string::npos);
  EXPECT_EQ(ReadBoardRecord(files).bbsName, std::string(30, ' '));
  dir.Write("quarv.cnf", HandMadeRecord() + HandMadeRecord().substr(0, 100));
  EXPECT_EQ(LoadConference(files, 0).conferenceName.substr(0, 4), "Main");
  EXPECT_EQ(LoadConference(files, 1).conferenceName, std::string(25, ' '));  // cut short
  EXPECT_EQ(LoadConference(files, 50).conferenceName, std::string(25, ' '));
}

}  // namespace
}  // namespace inkpost::records
