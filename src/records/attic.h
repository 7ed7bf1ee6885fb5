// The conference's attic, ATTIC.WP: every message a rewrite deletes or
// replaces is kept there first, whole, for the sysop to read and put back
// (inkpost-setup news deleted, news restore). The door never shows it.
//
// The file is a sequence of entries, oldest first. An entry is 8 bytes of
// its own, then the message exactly as QUARV.WP held it (the 38-byte header
// and the stored text):
//
//   offset 0  int16  PackedDate of the moment it was deleted or replaced
//   offset 2  int16  PackedTime of that moment
//   offset 4  int16  the node that did it (0 on a single-node board)
//   offset 6  int16  why: 1 deleted, 2 replaced by an edit
//
// It is kept bounded: past 1 MB or 1,000 messages the oldest entries are
// dropped. It is rewritten whole through ATTIC1.WP, committed and renamed,
// under the conference's rewrite lock, so it too is whole at every instant.
// A damaged tail (an entry that runs past the end) is dropped at the next
// rewrite; the entries before it are kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "records/conference_record.h"
#include "records/message_file.h"
#include "records/message_store.h"

namespace inkpost::records {

inline constexpr const char* kAtticName = "ATTIC.WP";
inline constexpr const char* kAtticWorkName = "ATTIC1.WP";
inline constexpr std::int64_t kAtticMaxBytes = 1 << 20;
inline constexpr std::size_t kAtticMaxMessages = 1000;
inline constexpr int kAtticPrefixSize = 8;

enum class AtticCause : std::int16_t { kDeleted = 1, kReplaced = 2 };

struct AtticEntry {
  std::uint16_t date = 0;  // PackedDate of the deletion
  std::uint16_t time = 0;  // PackedTime of the deletion
  std::int16_t node = 0;
  std::int16_t cause = 0;
  std::string message;  // header and stored text, as QUARV.WP held them
  NewsHeader header;    // decoded from message
};

// The entries, oldest first; a missing attic is an empty one.
platform::DosError ReadAttic(platform::Files& files, const ConferenceRecord& conference,
                             std::vector<AtticEntry>& entries);

// Writes the entries as the whole attic (oldest first), dropping the oldest
// past the bounds.
platform::DosError WriteAttic(platform::Files& files, const ConferenceRecord& conference,
                              std::vector<AtticEntry> entries);

// Under the rewrite lock: appends the message (header and stored text) with
// the store's clock and node.
platform::DosError KeepInAttic(const MessageStore& store, const ConferenceRecord& conference,
                               std::string message, AtticCause cause);

}  // namespace inkpost::records
