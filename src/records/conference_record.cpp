#include "records/conference_record.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/bytes.h"
#include "common/read_fully.h"
#include "common/text.h"

namespace inkpost::records {

namespace {

constexpr int kReservedOffset = 117;
constexpr int kBoardBytesRead = 90;

// Record n of QUARV.CNF into bytes: kNone, a DOS error code, or kGeneralFailure
// when the file ends before the record does (a record cut short is no record).
platform::DosError ReadRecord(platform::Files& files, int recordNumber, std::uint8_t* bytes,
                              std::size_t size) {
  std::unique_ptr<platform::File> file;
  if (platform::DosError rc =
          files.Open(kConfigReadName, platform::Access::kRead, platform::Share::kDenyNone, file))
    return rc;
  std::size_t got = 0;
  if (platform::DosError rc = common::ReadFullyAt(
          *file, static_cast<std::int64_t>(recordNumber - 1) * kRecordSize, bytes, size, got))
    return rc;
  return got < size ? platform::DosError::kGeneralFailure : platform::DosError::kNone;
}

}  // namespace

ConferenceRecord DecodeConferenceRecord(const std::uint8_t* bytes) {
  ConferenceRecord r;
  for (const TextField& f : kTextFields)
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
  ConferenceRecord record;
  if (ReloadConference(files, conference, record)) {
    std::uint8_t bytes[kRecordSize];
    std::memset(bytes, ' ', sizeof bytes);
    ConferenceRecord blank = DecodeConferenceRecord(bytes);
    for (const auto& f : kIntFields) blank.*f.member = 0;
    blank.reserved = {0, 0};
    return blank;
  }
  return record;
}

platform::DosError ReloadConference(platform::Files& files, int conference,
                                    ConferenceRecord& record) {
  if (conference < 0 || conference >= kConferenceCount) return platform::DosError::kAccessDenied;
  std::uint8_t bytes[kRecordSize];
  if (platform::DosError rc = ReadRecord(files, conference + 1, bytes, sizeof bytes)) return rc;
  record = DecodeConferenceRecord(bytes);
  return platform::DosError::kNone;
}

platform::DosError StoreConference(platform::Files& files, int conference,
                                   const ConferenceRecord& record) {
  if (conference < 0 || conference >= kConferenceCount) return platform::DosError::kAccessDenied;
  std::uint8_t bytes[kRecordSize];
  EncodeConferenceRecord(record, bytes);
  std::unique_ptr<platform::File> file;
  platform::DosError rc =
      files.Open(kConfigWriteName, platform::Access::kReadWrite, platform::Share::kDenyNone, file);
  if (rc == platform::DosError::kFileNotFound) rc = files.Create(kConfigWriteName, file);
  if (rc) return rc;
  if ((rc = file->Seek(static_cast<std::int64_t>(conference) * kRecordSize))) return rc;
  if ((rc = file->Write(bytes, kRecordSize))) return rc;
  return file->Flush();
}

BoardRecord ReadBoardRecord(platform::Files& files) {
  std::uint8_t bytes[kBoardBytesRead];
  if (ReadRecord(files, kBoardRecordNumber, bytes, sizeof bytes))
    std::memset(bytes, ' ', sizeof bytes);
  return {std::string(reinterpret_cast<const char*>(bytes), kBbsNameWidth)};
}

std::string_view ConferenceUnavailable(const ConferenceRecord& record) {
  const std::string& dir = record.conferenceDir;
  const bool control = std::any_of(dir.begin(), dir.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  if (common::IsBlank(record.conferenceName)) return "has no name";
  if (common::IsBlank(dir)) return "has no directory";
  if (control) return "has a control byte in its directory";
  return {};
}

bool ConferenceAvailable(const ConferenceRecord& record) {
  return ConferenceUnavailable(record).empty();
}

std::string ConferenceFilePath(const ConferenceRecord& record, const std::string& name) {
  return common::TrimTrailingBlanks(record.conferenceDir) + "\\" + common::TrimTrailingBlanks(name);
}

}  // namespace inkpost::records
