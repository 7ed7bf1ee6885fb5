#include "records/attic.h"

#include <memory>

#include "common/bytes.h"
#include "common/file_ops.h"
#include "common/read_fully.h"

namespace inkpost::records {

namespace {

// An attic holds at most kAtticMaxBytes of entries: a longer file is read
// only this far (its newest entries beyond are lost to a damaged file anyway).
constexpr std::size_t kReadLimit = 2 * kAtticMaxBytes;

std::string EntryBytes(const AtticEntry& e) {
  std::string bytes(kAtticPrefixSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
  common::PutInt16(p, static_cast<std::int16_t>(e.date));
  common::PutInt16(p + 2, static_cast<std::int16_t>(e.time));
  common::PutInt16(p + 4, e.node);
  common::PutInt16(p + 6, e.cause);
  return bytes + e.message;
}

std::int64_t SizeOf(const AtticEntry& e) {
  return kAtticPrefixSize + static_cast<std::int64_t>(e.message.size());
}

}  // namespace

platform::DosError ReadAttic(platform::Files& files, const ConferenceRecord& conference,
                             std::vector<AtticEntry>& entries) {
  entries.clear();
  std::unique_ptr<platform::File> file;
  const platform::DosError rc =
      files.Open(ConferenceFilePath(conference, kAtticName), platform::Access::kRead,
                 platform::Share::kDenyNone, file);
  if (rc == platform::DosError::kFileNotFound) return platform::DosError::kNone;
  if (rc) return rc;
  std::string bytes;
  if (const platform::DosError read = common::ReadRest(*file, kReadLimit, bytes)) return read;
  std::size_t at = 0;
  while (bytes.size() - at >= kAtticPrefixSize + kHeaderSize) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
    const std::int16_t textLength = HeaderTextLength(p + kAtticPrefixSize);
    const std::size_t size = kAtticPrefixSize + kHeaderSize + static_cast<std::size_t>(textLength);
    if (textLength < 0 || size > bytes.size() - at) break;  // a damaged tail
    AtticEntry e;
    e.date = common::GetUint16(p);
    e.time = common::GetUint16(p + 2);
    e.node = common::GetInt16(p + 4);
    e.cause = common::GetInt16(p + 6);
    e.message = bytes.substr(at + kAtticPrefixSize, size - kAtticPrefixSize);
    e.header = DecodeNewsHeader(p + kAtticPrefixSize);
    entries.push_back(std::move(e));
    at += size;
  }
  return platform::DosError::kNone;
}

platform::DosError WriteAttic(platform::Files& files, const ConferenceRecord& conference,
                              std::vector<AtticEntry> entries) {
  std::int64_t total = 0;
  for (const AtticEntry& e : entries) total += SizeOf(e);
  std::size_t first = 0;
  while (first < entries.size() &&
         (entries.size() - first > kAtticMaxMessages || total > kAtticMaxBytes))
    total -= SizeOf(entries[first++]);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(total));
  for (std::size_t i = first; i < entries.size(); ++i) bytes += EntryBytes(entries[i]);
  const std::string work = ConferenceFilePath(conference, kAtticWorkName);
  std::unique_ptr<platform::File> file;
  platform::DosError rc = files.Create(work, file);
  if (!rc && !bytes.empty()) rc = file->Write(bytes.data(), bytes.size());
  if (!rc) rc = file->Flush();
  file.reset();
  if (!rc) rc = files.Replace(work, ConferenceFilePath(conference, kAtticName));
  if (rc) common::DeleteFile(files, work);
  return rc;
}

platform::DosError KeepInAttic(const MessageStore& store, const ConferenceRecord& conference,
                               std::string message, AtticCause cause) {
  std::vector<AtticEntry> entries;
  if (const platform::DosError rc = ReadAttic(store.files, conference, entries)) return rc;
  const platform::DateTime now = store.clock.Now();
  AtticEntry e;
  e.date = PackedDate(now);
  e.time = PackedTime(now);
  e.node = store.nodeNumber;
  e.cause = static_cast<std::int16_t>(cause);
  e.header = DecodeNewsHeader(reinterpret_cast<const std::uint8_t*>(message.data()));
  e.message = std::move(message);
  entries.push_back(std::move(e));
  return WriteAttic(store.files, conference, std::move(entries));
}

}  // namespace inkpost::records
