#include "records/conference_record.h"

#include <cstring>
#include <memory>

#include "common/bytes.h"
#include "common/text.h"

namespace inkpost::records {

namespace {

struct TextField {
  std::string ConferenceRecord::*member;
  int offset;
  int width;
};

constexpr TextField kTextFields[] = {
    {&ConferenceRecord::conferenceName, 0, 25},     {&ConferenceRecord::conferenceDir, 25, 44},
    {&ConferenceRecord::ansiBulletinFile, 69, 12},  {&ConferenceRecord::ansiNoticeFile, 81, 12},
    {&ConferenceRecord::asciiBulletinFile, 93, 12}, {&ConferenceRecord::asciiNoticeFile, 105, 12},
    {&ConferenceRecord::sysopName, 121, 20},
};

struct IntField {
  std::int16_t ConferenceRecord::*member;
  int offset;
};

constexpr IntField kIntFields[] = {
    {&ConferenceRecord::noticeWidth, 119},   {&ConferenceRecord::nextMessageNumber, 141},
    {&ConferenceRecord::messageCount, 143},  {&ConferenceRecord::outputStyle, 145},
    {&ConferenceRecord::colorBbsName, 147},  {&ConferenceRecord::colorHeader, 149},
    {&ConferenceRecord::colorHeadline, 151}, {&ConferenceRecord::colorBorder, 153},
    {&ConferenceRecord::colorLine1, 155},    {&ConferenceRecord::colorLine2, 157},
    {&ConferenceRecord::trailerChar, 159},
};

constexpr int kReservedOffset = 117;
constexpr int kBoardNameWidth = 30;
constexpr int kBoardBytesRead = 90;

// Reads record n; a short or missing record leaves the rest blank.
bool ReadRecord(platform::Files& files, int recordNumber, std::uint8_t* bytes, int size) {
  std::memset(bytes, ' ', size);
  std::unique_ptr<platform::File> file;
  if (files.Open(kConfigReadName, platform::Access::kRead, platform::Share::kDenyNone, file))
    return false;
  if (file->Seek(static_cast<std::int64_t>(recordNumber - 1) * kRecordSize)) return false;
  std::size_t total = 0;
  while (total < static_cast<std::size_t>(size)) {
    std::size_t got = 0;
    if (file->Read(bytes + total, size - total, got) || got == 0) break;
    total += got;
  }
  if (total < static_cast<std::size_t>(size)) {
    std::memset(bytes, ' ', size);  // a record cut by the end of the file is no record
    return false;
  }
  return true;
}

}  // namespace

ConferenceRecord DecodeConferenceRecord(const std::uint8_t* bytes) {
  ConferenceRecord r;
  for (const auto& f : kTextFields)
    r.*f.member = std::string(reinterpret_cast<const char*>(bytes + f.offset), f.width);
  for (const auto& f : kIntFields) r.*f.member = common::GetInt16(bytes + f.offset);
  r.reserved = {bytes[kReservedOffset], bytes[kReservedOffset + 1]};
  return r;
}

void EncodeConferenceRecord(const ConferenceRecord& r, std::uint8_t* bytes) {
  for (const auto& f : kTextFields) {
    const std::string text = common::FixedField(r.*f.member, f.width);
    std::memcpy(bytes + f.offset, text.data(), f.width);
  }
  for (const auto& f : kIntFields) common::PutInt16(bytes + f.offset, r.*f.member);
  bytes[kReservedOffset] = r.reserved[0];
  bytes[kReservedOffset + 1] = r.reserved[1];
}

ConferenceRecord LoadConference(platform::Files& files, int conference) {
  std::uint8_t bytes[kRecordSize];
  if (conference < 0 || conference >= kConferenceCount ||
      !ReadRecord(files, conference + 1, bytes, kRecordSize)) {
    std::memset(bytes, ' ', sizeof bytes);
    ConferenceRecord blank = DecodeConferenceRecord(bytes);
    for (const auto& f : kIntFields) blank.*f.member = 0;
    blank.reserved = {0, 0};
    return blank;
  }
  return DecodeConferenceRecord(bytes);
}

int StoreConference(platform::Files& files, int conference, const ConferenceRecord& record) {
  if (conference < 0 || conference >= kConferenceCount) return platform::dos_error::kAccessDenied;
  std::uint8_t bytes[kRecordSize];
  EncodeConferenceRecord(record, bytes);
  std::unique_ptr<platform::File> file;
  int rc =
      files.Open(kConfigWriteName, platform::Access::kReadWrite, platform::Share::kDenyNone, file);
  if (rc == platform::dos_error::kFileNotFound) rc = files.Create(kConfigWriteName, file);
  if (rc) return rc;
  if ((rc = file->Seek(static_cast<std::int64_t>(conference) * kRecordSize))) return rc;
  if ((rc = file->Write(bytes, kRecordSize))) return rc;
  return file->Flush();
}

BoardRecord ReadBoardRecord(platform::Files& files) {
  std::uint8_t bytes[kBoardBytesRead];
  ReadRecord(files, kBoardRecordNumber, bytes, kBoardBytesRead);
  return {std::string(reinterpret_cast<const char*>(bytes), kBoardNameWidth)};
}

std::string ConferenceFilePath(const ConferenceRecord& record, const std::string& name) {
  return common::TrimTrailingBlanks(record.conferenceDir) + "\\" + common::TrimTrailingBlanks(name);
}

}  // namespace inkpost::records
