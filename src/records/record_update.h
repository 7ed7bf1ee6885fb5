// Changing a few fields of the current conference's record without writing
// back what other nodes changed meanwhile: the record is read again under
// the conference's rewrite lock, the change is applied to what was read, and
// that is stored. So a style or colour choice never takes nextMessageNumber
// or messageCount back.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/files.h"
#include "records/conference_record.h"
#include "records/message_store.h"

namespace inkpost::records {

enum class RecordUpdate {
  kDone,
  kBusy,         // the rewrite lock could not be taken
  kReadFailed,   // the record could not be read again
  kWriteFailed,  // the record could not be stored
};

// What the user is told when the record was not stored ("" for kDone).
std::string_view RecordUpdateText(RecordUpdate result);

// Applies change to the stored record and stores it. conference receives
// the record as it is now stored: with the change when it was stored,
// without it when not (as read, or as it was when nothing could be read).
//
// The lock is waited for as a rewrite waits for it (rewrite_lock.h). A
// conference directory that holds no lock file (missing, not writable) is
// one where no rewrite can run either: the record is then read and stored
// without the lock.
RecordUpdate UpdateConferenceRecord(const MessageStore& store, std::int16_t currentConference,
                                    ConferenceRecord& conference,
                                    const std::function<void(ConferenceRecord&)>& change);

}  // namespace inkpost::records
