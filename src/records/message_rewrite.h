// The three rewrites of QUARV.WP: a new message in front of all others, an
// edited message in its place, a message removed.
//
// Each runs under the conference's rewrite lock and replaces the file in one
// step (see rewrite_work.h). A failure abandons the rewrite and leaves
// QUARV.WP and the conference record as they were, so "Nothing saved" holds
// and the failed add's number is given to the next one; the caller shows
// RewriteFailureText to the user. Only a crash between the record's store
// and the file's replacement can leave a number unused; none is ever given
// twice.
//
// Decisions beyond the file format:
// - messageCount follows the number of messages in the file, so programs
//   that read the conference file see the truth.
// - A message's number is nextMessageNumber unless a message in the file
//   already has it (a record that was written back stale, a counter set
//   back); then it is the next free number (message_numbers.h).
// - ReplaceMessage and RemoveMessage keep the old message in the
//   conference's attic (attic.h) before the file changes; when it cannot be
//   kept, nothing is changed.
// - ReplaceMessage and RemoveMessage find their message by its header
//   offset and number in the file as it is under the lock, not as it was
//   when the list was read; a message that is gone is not guessed at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/conference_record.h"
#include "records/message_store.h"

namespace inkpost::records {

enum class RewriteStatus {
  kDone,
  kLockFailed,     // no lock, or a working file that could not be tidied
  kBusy,           // another node held the rewrite lock past the bounded wait
  kReadFailed,     // the message file could not be read
  kWriteFailed,    // the new content could not be written
  kReplaceFailed,  // the new content could not take the message file's place
  kRecordFailed,   // the conference record could not be stored
  kMessageGone,    // the message is no longer in the file
  kNumbersUsedUp,  // no message number left to give
  kCallerGone,     // the caller hung up during the rewrite
  kFilesShared,    // two of the message file, its working files, its lock and QUARV.CNF are one
  kAtticFailed,    // the old message could not be kept in the attic first
};

// What the user is told when a rewrite was abandoned ("" for kDone).
std::string_view RewriteFailureText(RewriteStatus status);

// Stores the message in front of all others and updates the conference's
// record (re-read, nextMessageNumber raised, messageCount); conference
// receives the stored record. number is the message's number.
RewriteStatus PrependMessage(const MessageStore& store, std::int16_t currentConference,
                             ConferenceRecord& conference, std::string_view headline,
                             const std::vector<std::string>& lines, std::int16_t& number);

// Puts the edited message in the place of the one with this number at this
// offset, with the date and time of now. The record is not touched.
RewriteStatus ReplaceMessage(const MessageStore& store, const ConferenceRecord& conference,
                             std::int64_t headerOffset, std::int16_t number,
                             std::string_view headline, const std::vector<std::string>& lines);

// Removes the message with this number at this offset and updates
// messageCount; nextMessageNumber stays, so the number is not given again.
RewriteStatus RemoveMessage(const MessageStore& store, std::int16_t currentConference,
                            ConferenceRecord& conference, std::int64_t headerOffset,
                            std::int16_t number);

// Puts the newest message of the attic numbered `number` back into the file,
// byte for byte, under that number when no message holds it, else under the
// next free one (given receives it); it goes in front of the first message
// stored before it, and leaves the attic. kMessageGone when the attic holds
// no such message.
RewriteStatus RestoreMessage(const MessageStore& store, std::int16_t currentConference,
                             ConferenceRecord& conference, std::int16_t number,
                             std::int16_t& given);

}  // namespace inkpost::records
