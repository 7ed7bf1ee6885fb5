// Reading QUARV.WP: a header, a message's text, and the walk from the first
// message to the last.
//
// Damaged files: a header that runs past the end of the file, a negative
// textLength, or a text that runs past the end ends the walk there. The
// messages before it are read as usual; the damaged tail is reported (and
// left in the file by every rewrite, which copies it through unread).
// Offsets are 64-bit: files over 32767 bytes are walked like any other.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "records/message_file.h"

namespace inkpost::records {

// What a walk ends with: the file walked, a read that failed (its DOS error),
// or stopped because its `abandon` said so. True when it did not walk the file.
struct WalkResult {
  enum class End { kWalked, kReadFailed, kAbandoned };
  End end = End::kWalked;
  platform::DosError dosError{};  // when kReadFailed
  static WalkResult ReadFailed(platform::DosError dosError) { return {End::kReadFailed, dosError}; }
  explicit operator bool() const { return end != End::kWalked; }
  bool operator==(const WalkResult&) const = default;
};

struct MessageEntry {
  NewsHeader header;
  std::int64_t offset = 0;      // of the header
  std::int64_t nextOffset = 0;  // of the next header: offset + 38 + textLength
};

// Numbers a message can have and the door can give: 0 to 32767.
constexpr std::size_t kNumberSpace = 32768;

// A message to find during a walk (see FindMessage).
struct SoughtMessage {
  std::int64_t offset = -1;
  std::int16_t number = 0;
};

// What a walk learns of the file. Its memory is bounded however long the
// file is: at most `keep` messages are kept, the rest only counted.
struct MessageIndex {
  std::vector<MessageEntry> messages;  // the first whole messages, up to the walk's keep
  std::size_t count = 0;               // every whole message
  std::bitset<kNumberSpace> numbersInUse;
  int highestNumber = -1;             // of every whole message; -1 when none is 0 or more
  std::optional<MessageEntry> found;  // the sought message, when the walk was given one
  std::int64_t wholeEnd = 0;          // the end of the last whole message
  std::int64_t fileLength = 0;
  // Offset of a message that runs past the end of the file, or -1.
  std::int64_t damagedAt = -1;
};
constexpr std::size_t kKeepAll = static_cast<std::size_t>(-1);
// Headers are a message apart: a walk reads this much at a time, not a read a header.
constexpr std::size_t kWalkReadAhead = 64 * 1024;

// The header at offset: kNone or the DOS error of the read; cut when fewer than
// 38 bytes are there.
platform::DosError ReadNewsHeader(platform::File& file, std::int64_t offset, NewsHeader& header,
                                  std::int64_t& nextOffset, bool& cut);
// The lines of the message whose header is at offset (at most kMaxTextEdited
// bytes of its text; what the file holds when it ends early).
platform::DosError ReadMessageText(platform::File& file, std::int64_t offset,
                                   std::int16_t textLength, std::vector<std::string>& lines);
// One step of the walk: what lies at offset in a file of fileLength bytes.
enum class WalkStep {
  kMessage,    // a whole message; entry.nextOffset is the next header
  kTextCut,    // a header whose text runs past the end or has a negative length
  kHeaderCut,  // fewer than 38 bytes of a header
  kEnd,        // the end of the file (a single stray byte there is no message)
};
platform::DosError StepWalk(platform::File& file, std::int64_t fileLength, std::int64_t offset,
                            MessageEntry& entry, WalkStep& step);
// Every whole message from the first; a damaged one ends the walk at damagedAt.
// A long walk asks `abandon` now and then and, when it says so, stops with
// WalkResult::End::kAbandoned.
WalkResult WalkMessages(platform::File& file, MessageIndex& index, std::size_t keep = kKeepAll,
                        std::optional<SoughtMessage> sought = std::nullopt,
                        const std::function<bool()>& abandon = {});
// Walks the named file; a missing file is an empty one.
WalkResult WalkMessageFile(platform::Files& files, std::string_view name, MessageIndex& index,
                           std::size_t keep = kKeepAll,
                           std::optional<SoughtMessage> sought = std::nullopt,
                           const std::function<bool()>& abandon = {});
// Walks the named file up to its first `keep` whole messages and no further:
// count, numbers and damagedAt cover what was walked.
WalkResult WalkFirstMessages(platform::Files& files, std::string_view name, MessageIndex& index,
                             std::size_t keep, const std::function<bool()>& abandon = {});
// A message found again after the file may have changed under another node:
// the one at offset with this number, else the first with this number; null
// when none has it.
const MessageEntry* FindMessage(const MessageIndex& index, std::int64_t offset,
                                std::int16_t number);

}  // namespace inkpost::records
