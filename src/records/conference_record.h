// QUARV.CNF: 161-byte records; conference n is record n + 1, record 101 is
// the board record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

constexpr int kBbsNameWidth = 30;

struct BoardRecord {
  std::string bbsName;  // text(kBbsNameWidth)
};

// The record's layout, field by field; the codec is a loop over each table.
struct TextField {
  std::string ConferenceRecord::*member;
  int offset;
  int width;
};

inline constexpr TextField kTextFields[] = {
    {&ConferenceRecord::conferenceName, 0, 25},     {&ConferenceRecord::conferenceDir, 25, 44},
    {&ConferenceRecord::ansiBulletinFile, 69, 12},  {&ConferenceRecord::ansiNoticeFile, 81, 12},
    {&ConferenceRecord::asciiBulletinFile, 93, 12}, {&ConferenceRecord::asciiNoticeFile, 105, 12},
    {&ConferenceRecord::sysopName, 121, 20},
};

// A 16-bit field, with the values a sysop may set it to (the door copes with
// any value a file holds).
struct IntField {
  std::int16_t ConferenceRecord::*member;
  int offset;
  int minimum;
  int maximum;
};

inline constexpr int kLastMessageNumber = 32767;  // then the counter starts again at 1
inline constexpr int kByteMax = 255;              // a text attribute or a character code

inline constexpr IntField kIntFields[] = {
    {&ConferenceRecord::noticeWidth, 119, 0, 60},
    {&ConferenceRecord::nextMessageNumber, 141, 0, kLastMessageNumber},  // a new one holds 0
    {&ConferenceRecord::messageCount, 143, 0, kLastMessageNumber},
    {&ConferenceRecord::outputStyle, 145, 0, 4},  // 0: no bulletins, the notice files only
    {&ConferenceRecord::colorBbsName, 147, 0, kByteMax},
    {&ConferenceRecord::colorHeader, 149, 0, kByteMax},
    {&ConferenceRecord::colorHeadline, 151, 0, kByteMax},
    {&ConferenceRecord::colorBorder, 153, 0, kByteMax},
    {&ConferenceRecord::colorLine1, 155, 0, kByteMax},
    {&ConferenceRecord::colorLine2, 157, 0, kByteMax},
    {&ConferenceRecord::trailerChar, 159, 0, kByteMax},
};

constexpr const TextField& FieldOf(std::string ConferenceRecord::*member) {
  for (const TextField& f : kTextFields)
    if (f.member == member) return f;
  return kTextFields[0];  // unreachable for a text member of the record
}
constexpr const IntField& FieldOf(std::int16_t ConferenceRecord::*member) {
  for (const IntField& f : kIntFields)
    if (f.member == member) return f;
  return kIntFields[0];  // unreachable for a 16-bit member of the record
}

// Text fields always hold their full width (padded with blanks) after decoding.
ConferenceRecord DecodeConferenceRecord(const std::uint8_t* bytes);
void EncodeConferenceRecord(const ConferenceRecord& record, std::uint8_t* bytes);

// Record n + 1 of QUARV.CNF; a record past the end, or a missing file, reads blank.
ConferenceRecord LoadConference(platform::Files& files, int conference);
// The same for reading the current conference's record again before a
// change: a record that cannot be read whole is an error here, as a blank
// record must never be stored over the real one, nor replace it in memory.
// kNone, or a DOS error code (kGeneralFailure when the file ends before it).
platform::DosError ReloadConference(platform::Files& files, int conference,
                                    ConferenceRecord& record);
// Writes all 161 bytes of record n + 1; kNone or a DOS error code.
platform::DosError StoreConference(platform::Files& files, int conference,
                                   const ConferenceRecord& record);
// The first 90 bytes of record 101; blank when absent.
BoardRecord ReadBoardRecord(platform::Files& files);

// A conference can be entered only with a name and a directory; a directory
// with a control byte (a NUL would cut the name short) names none.
bool ConferenceAvailable(const ConferenceRecord& record);
// Why a conference cannot be entered ("has no name", "has no directory",
// "has a control byte in its directory"); empty when it can.
std::string_view ConferenceUnavailable(const ConferenceRecord& record);

// conferenceDir without trailing blanks, a backslash, the name without trailing blanks.
std::string ConferenceFilePath(const ConferenceRecord& record, const std::string& name);

inline constexpr const char* kConfigReadName = "quarv.cnf";
inline constexpr const char* kConfigWriteName = "QUARV.CNF";

}  // namespace inkpost::records
