#include "records/message_rewrite.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "common/bytes.h"
#include "common/read_fully.h"
#include "records/attic.h"
#include "records/message_file.h"
#include "records/message_numbers.h"
#include "records/message_reader.h"
#include "records/rewrite_lock.h"
#include "records/rewrite_work.h"

namespace inkpost::records {

namespace {

struct FailureText {
  RewriteStatus status;
  std::string_view text;
};

constexpr FailureText kFailureTexts[] = {
    {RewriteStatus::kLockFailed, " Message file is busy or cannot be reached. Nothing saved. "},
    {RewriteStatus::kBusy, " Message file is busy on another node. Nothing saved. "},
    {RewriteStatus::kReadFailed, " Message file cannot be read. Nothing saved. "},
    {RewriteStatus::kWriteFailed, " Message file cannot be written. Nothing saved. "},
    {RewriteStatus::kReplaceFailed, " Message file cannot be replaced. Nothing saved. "},
    {RewriteStatus::kRecordFailed, " Conference file cannot be written. Nothing saved. "},
    {RewriteStatus::kMessageGone, " Message is no longer in the file. Nothing saved. "},
    {RewriteStatus::kNumbersUsedUp, " No message numbers left. Nothing saved. "},
    {RewriteStatus::kCallerGone, " Caller hung up. Nothing saved. "},
    {RewriteStatus::kFilesShared, " Message file is linked to another file. Nothing saved. "},
    {RewriteStatus::kAtticFailed, " Old message cannot be kept. Nothing saved. "},
};

RewriteStatus FromBuild(BuildResult result) {
  switch (result) {
    case BuildResult::kDone:
      return RewriteStatus::kDone;
    case BuildResult::kReadFailed:
      return RewriteStatus::kReadFailed;
    case BuildResult::kWriteFailed:
      return RewriteStatus::kWriteFailed;
    case BuildResult::kReplaceFailed:
      return RewriteStatus::kReplaceFailed;
    case BuildResult::kAbandoned:
      return RewriteStatus::kCallerGone;
  }
  return RewriteStatus::kWriteFailed;
}

std::int16_t CountOf(std::size_t messages) {
  return static_cast<std::int16_t>(
      std::min<std::size_t>(messages, std::numeric_limits<std::int16_t>::max()));
}

// Header and stored text of a message stamped with the time of now.
std::string StoredMessage(const MessageStore& store, std::int16_t number, std::string_view headline,
                          const std::vector<std::string>& lines) {
  const std::size_t kept = std::min<std::size_t>(lines.size(), kMaxLines);
  const std::string text = EncodeMessageText({lines.begin(), lines.begin() + kept});
  const platform::DateTime now = store.clock.Now();
  NewsHeader header;
  header.createdDate = static_cast<std::int16_t>(PackedDate(now));
  header.createdTime = static_cast<std::int16_t>(PackedTime(now));
  header.messageNumber = number;
  header.headline = std::string(headline);
  header.textLength = static_cast<std::int16_t>(text.size());
  std::string stored(kHeaderSize, '\0');
  EncodeNewsHeader(header, reinterpret_cast<std::uint8_t*>(stored.data()));
  return stored + text;
}

// Stores the record; conference receives what is now in the file.
bool StoreRecord(const MessageStore& store, std::int16_t currentConference,
                 const ConferenceRecord& record, ConferenceRecord& conference) {
  if (StoreConference(store.files, currentConference, record)) return false;
  conference = record;
  return true;
}

// Stores the record with the count the file will have, builds the file, and
// stores the record as it was read when anything failed (a store can fail
// after writing), so a failed rewrite changes nothing, its number included.
RewriteStatus RewriteWithCount(const MessageStore& store, std::int16_t currentConference,
                               const ConferenceRecord& read, ConferenceRecord record,
                               std::size_t messagesAfter, ConferenceRecord& conference,
                               const MessagePaths& paths, const std::vector<Piece>& pieces) {
  record.messageCount = CountOf(messagesAfter);
  const RewriteStatus status =
      StoreRecord(store, currentConference, record, conference)
          ? FromBuild(BuildAndReplace(store.files, paths, pieces, store.callerGone))
          : RewriteStatus::kRecordFailed;
  if (status != RewriteStatus::kDone) StoreRecord(store, currentConference, read, conference);
  return status;
}

// Takes the conference's rewrite lock and reads the file as it is under it;
// with a number, also finds that message (kMessageGone when it is not there).
RewriteStatus BeginLocked(const MessageStore& store, const MessagePaths& paths,
                          std::unique_ptr<platform::Lock>& lock, MessageIndex& index,
                          std::optional<SoughtMessage> sought = std::nullopt) {
  platform::Files& files = store.files;
  if (!FilesDistinct(files, paths)) return RewriteStatus::kFilesShared;
  switch (TakeRewriteLock(store, paths.lockFile, lock)) {
    case LockTaken::kTaken:
      break;
    case LockTaken::kBusy:
      return RewriteStatus::kBusy;
    case LockTaken::kCallerGone:
      return RewriteStatus::kCallerGone;
    case LockTaken::kFailed:
      return RewriteStatus::kLockFailed;
  }
  if (BeginRewrite(files, paths, lock)) return RewriteStatus::kLockFailed;
  // No message is kept: the count, the numbers and the sought one are enough.
  const WalkResult rc =
      WalkMessageFile(files, paths.messageFile, index, 0, sought, store.callerGone);
  if (rc.end == WalkResult::End::kAbandoned) return RewriteStatus::kCallerGone;
  if (rc) return RewriteStatus::kReadFailed;
  return RewriteStatus::kDone;
}

// A rewrite of one message: the file as it is under the lock, and where that
// message lies in it.
struct LockedMessage {
  MessagePaths paths;
  std::unique_ptr<platform::Lock> lock;
  MessageIndex index;
  const MessageEntry* target = nullptr;
};

RewriteStatus BeginLocked(const MessageStore& store, const ConferenceRecord& conference,
                          std::int64_t headerOffset, std::int16_t number, LockedMessage& m) {
  m.paths = PathsOf(conference);
  if (const RewriteStatus status =
          BeginLocked(store, m.paths, m.lock, m.index, SoughtMessage{headerOffset, number});
      status != RewriteStatus::kDone)
    return status;
  m.target = m.index.found ? &*m.index.found : nullptr;
  return m.target ? RewriteStatus::kDone : RewriteStatus::kMessageGone;
}

// The message as the file holds it, kept in the attic before it goes.
RewriteStatus KeepOld(const MessageStore& store, const ConferenceRecord& conference,
                      const LockedMessage& m, AtticCause cause) {
  std::unique_ptr<platform::File> file;
  if (store.files.Open(m.paths.messageFile, platform::Access::kRead, platform::Share::kDenyNone,
                       file))
    return RewriteStatus::kReadFailed;
  std::string bytes(static_cast<std::size_t>(m.target->nextOffset - m.target->offset), '\0');
  std::size_t got = 0;
  if (common::ReadFullyAt(*file, m.target->offset, bytes.data(), bytes.size(), got) ||
      got != bytes.size())
    return RewriteStatus::kReadFailed;
  file.reset();
  return KeepInAttic(store, conference, std::move(bytes), cause) ? RewriteStatus::kAtticFailed
                                                                 : RewriteStatus::kDone;
}

// Whether a stamp (PackedDate, PackedTime) is older than another.
bool StoredBefore(const NewsHeader& a, const NewsHeader& b) {
  const auto key = [](const NewsHeader& h) {
    const auto date = static_cast<std::uint16_t>(h.createdDate);
    return (static_cast<std::int64_t>(PackedYear(date)) << 32) |
           (static_cast<std::int64_t>(date & 0x1FF) << 16) |
           static_cast<std::uint16_t>(h.createdTime);
  };
  return key(a) < key(b);
}

}  // namespace

std::string_view RewriteFailureText(RewriteStatus status) {
  for (const FailureText& f : kFailureTexts)
    if (f.status == status) return f.text;
  return "";
}

RewriteStatus PrependMessage(const MessageStore& store, std::int16_t currentConference,
                             ConferenceRecord& conference, std::string_view headline,
                             const std::vector<std::string>& lines, std::int16_t& number) {
  platform::Files& files = store.files;
  const MessagePaths paths = PathsOf(conference);
  std::unique_ptr<platform::Lock> lock;
  MessageIndex index;
  if (const RewriteStatus status = BeginLocked(store, paths, lock, index);
      status != RewriteStatus::kDone)
    return status;

  ConferenceRecord read;
  if (ReloadConference(files, currentConference, read)) return RewriteStatus::kRecordFailed;
  const int given = NextFreeNumber(read.nextMessageNumber, index.numbersInUse);
  if (given < 0) return RewriteStatus::kNumbersUsedUp;
  ConferenceRecord record = read;
  record.nextMessageNumber = static_cast<std::int16_t>(NumberAfter(given));
  const auto message = static_cast<std::int16_t>(given);
  const std::vector<Piece> pieces = {NewBytes(StoredMessage(store, message, headline, lines)),
                                     OldBytes(0, kToEnd)};
  const RewriteStatus status = RewriteWithCount(store, currentConference, read, record,
                                                index.count + 1, conference, paths, pieces);
  if (status == RewriteStatus::kDone) number = message;
  return status;
}

RewriteStatus ReplaceMessage(const MessageStore& store, const ConferenceRecord& conference,
                             std::int64_t headerOffset, std::int16_t number,
                             std::string_view headline, const std::vector<std::string>& lines) {
  LockedMessage m;
  if (const RewriteStatus status = BeginLocked(store, conference, headerOffset, number, m);
      status != RewriteStatus::kDone)
    return status;
  if (const RewriteStatus kept = KeepOld(store, conference, m, AtticCause::kReplaced);
      kept != RewriteStatus::kDone)
    return kept;
  return FromBuild(BuildAndReplace(
      store.files, m.paths,
      {OldBytes(0, m.target->offset), NewBytes(StoredMessage(store, number, headline, lines)),
       OldBytes(m.target->nextOffset, kToEnd)},
      store.callerGone));
}

RewriteStatus RemoveMessage(const MessageStore& store, std::int16_t currentConference,
                            ConferenceRecord& conference, std::int64_t headerOffset,
                            std::int16_t number) {
  LockedMessage m;
  if (const RewriteStatus status = BeginLocked(store, conference, headerOffset, number, m);
      status != RewriteStatus::kDone)
    return status;
  ConferenceRecord record;
  if (ReloadConference(store.files, currentConference, record)) return RewriteStatus::kRecordFailed;
  if (const RewriteStatus kept = KeepOld(store, conference, m, AtticCause::kDeleted);
      kept != RewriteStatus::kDone)
    return kept;
  return RewriteWithCount(store, currentConference, record, record, m.index.count - 1, conference,
                          m.paths,
                          {OldBytes(0, m.target->offset), OldBytes(m.target->nextOffset, kToEnd)});
}

RewriteStatus RestoreMessage(const MessageStore& store, std::int16_t currentConference,
                             ConferenceRecord& conference, std::int16_t number,
                             std::int16_t& given) {
  const MessagePaths paths = PathsOf(conference);
  std::unique_ptr<platform::Lock> lock;
  MessageIndex index;
  if (const RewriteStatus status = BeginLocked(store, paths, lock, index);
      status != RewriteStatus::kDone)
    return status;
  std::vector<AtticEntry> attic;
  if (ReadAttic(store.files, conference, attic)) return RewriteStatus::kReadFailed;
  auto found = attic.end();
  for (auto e = attic.begin(); e != attic.end(); ++e)
    if (e->header.messageNumber == number) found = e;
  if (found == attic.end()) return RewriteStatus::kMessageGone;
  const int free = NextFreeNumber(number, index.numbersInUse);
  if (free < 0) return RewriteStatus::kNumbersUsedUp;
  std::string message = found->message;
  common::PutInt16(reinterpret_cast<std::uint8_t*>(message.data()) + 4,
                   static_cast<std::int16_t>(free));
  // Newest first: in front of the first message stored before it. The
  // place needs every header, so this walk keeps them.
  MessageIndex all;
  if (WalkMessageFile(store.files, paths.messageFile, all)) return RewriteStatus::kReadFailed;
  std::int64_t at = all.wholeEnd;
  for (const MessageEntry& m : all.messages) {
    if (StoredBefore(m.header, found->header)) {
      at = m.offset;
      break;
    }
  }
  ConferenceRecord record;
  if (ReloadConference(store.files, currentConference, record)) return RewriteStatus::kRecordFailed;
  const RewriteStatus status =
      RewriteWithCount(store, currentConference, record, record, index.count + 1, conference, paths,
                       {OldBytes(0, at), NewBytes(std::move(message)), OldBytes(at, kToEnd)});
  if (status != RewriteStatus::kDone) return status;
  given = static_cast<std::int16_t>(free);
  // Back in the file, it leaves the attic; should that fail, it is only there twice.
  attic.erase(found);
  WriteAttic(store.files, conference, std::move(attic));
  return RewriteStatus::kDone;
}

}  // namespace inkpost::records
