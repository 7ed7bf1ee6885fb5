// records/: the board's files. QUARV.CNF, QUARV.WP, the walk over its
// messages and the message store that rewrites it. Uses common/ and the
// platform's files and clock only, never a call: news/, builder/, core/ and
// setup/ all read and write the board through it.
//
// QUARV.CNF: 161-byte records; conference n is record n + 1, record 101 is
// the board record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace inkpost::records {

constexpr int kRecordSize = 161;
constexpr int kConferenceCount = 100;
constexpr int kBoardRecordNumber = 101;

struct ConferenceRecord {
  std::string conferenceName;              // text(25)
  std::string conferenceDir;               // text(44)
  std::string ansiBulletinFile;            // text(12)
  std::string ansiNoticeFile;              // text(12)
  std::string asciiBulletinFile;           // text(12)
  std::string asciiNoticeFile;             // text(12)
  std::array<std::uint8_t, 2> reserved{};  // offset 117, written back as read
  std::int16_t noticeWidth = 0;
  std::string sysopName;  // text(20)
  std::int16_t nextMessageNumber = 0;
  std::int16_t messageCount = 0;
  std::int16_t outputStyle = 0;
  std::int16_t colorBbsName = 0;
  std::int16_t colorHeader = 0;
  std::int16_t colorHeadline = 0;
  std::int16_t colorBorder = 0;
  std::int16_t colorLine1 = 0;
  std::int16_t colorLine2 = 0;
  std::int16_t trailerChar = 0;

  bool operator==(const ConferenceRecord&) const = default;
};

struct BoardRecord {
  std::string bbsName;  // text(30)
};

// Text fields always hold their full width (padded with blanks) after decoding.
ConferenceRecord DecodeConferenceRecord(const std::uint8_t* bytes);
void EncodeConferenceRecord(const ConferenceRecord& record, std::uint8_t* bytes);

// Record n + 1 of QUARV.CNF; a record past the end, or a missing file, reads blank.
ConferenceRecord LoadConference(platform::Files& files, int conference);
// Writes all 161 bytes of record n + 1; 0 or a DOS error code.
int StoreConference(platform::Files& files, int conference, const ConferenceRecord& record);
// The first 90 bytes of record 101; blank when absent.
BoardRecord ReadBoardRecord(platform::Files& files);

// conferenceDir without trailing blanks, a backslash, the name without trailing blanks.
std::string ConferenceFilePath(const ConferenceRecord& record, const std::string& name);

inline constexpr const char* kConfigReadName = "quarv.cnf";
inline constexpr const char* kConfigWriteName = "QUARV.CNF";

}  // namespace inkpost::records
