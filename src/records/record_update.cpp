#include "records/record_update.h"

#include <memory>

#include "records/conference_record.h"
#include "records/rewrite_lock.h"
#include "records/rewrite_work.h"

namespace inkpost::records {

namespace {

struct UpdateText {
  RecordUpdate result;
  std::string_view text;
};

constexpr UpdateText kUpdateTexts[] = {
    {RecordUpdate::kBusy, " Conference file is busy. Nothing saved. "},
    {RecordUpdate::kReadFailed, " Conference file cannot be read. Nothing saved. "},
    {RecordUpdate::kWriteFailed, " Conference file cannot be written. Nothing saved. "},
};

}  // namespace

std::string_view RecordUpdateText(RecordUpdate result) {
  for (const UpdateText& u : kUpdateTexts)
    if (u.result == result) return u.text;
  return "";
}

RecordUpdate UpdateConferenceRecord(const MessageStore& store, std::int16_t currentConference,
                                    ConferenceRecord& conference,
                                    const std::function<void(ConferenceRecord&)>& change) {
  platform::Files& files = store.files;
  std::unique_ptr<platform::Lock> lock;
  const LockTaken taken = TakeRewriteLock(store, PathsOf(conference).lockFile, lock);
  if (taken == LockTaken::kBusy || taken == LockTaken::kCallerGone) return RecordUpdate::kBusy;
  ConferenceRecord record;
  if (ReloadConference(files, currentConference, record)) return RecordUpdate::kReadFailed;
  ConferenceRecord changed = record;
  change(changed);
  if (StoreConference(files, currentConference, changed)) {
    // A store can fail part-way: what is on the disk is what counts.
    ConferenceRecord stored;
    conference = ReloadConference(files, currentConference, stored) ? record : stored;
    return RecordUpdate::kWriteFailed;
  }
  conference = changed;
  return RecordUpdate::kDone;
}

}  // namespace inkpost::records
