// The message list: one numbered line per message of QUARV.WP, in file order
// (index 1 is the newest), written to the display file "headline.txt".
//
// Decisions beyond the description:
// - The list holds the first 100 messages (the newest). Older ones are left
//   out of the list and the count: they cannot be picked here. A list that
//   reaches index 100 takes an answer of three characters, so every index
//   it shows can be picked.
// - A missing message file lists nothing and is not created: creating it
//   here, outside the rewrite lock, could empty a file that another node has
//   just written.
// - A message file that cannot be read to its end lists what was read.
// - When "headline.txt" cannot be written, it is not shown, so an older list
//   is never shown in its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "door/session.h"
#include "records/conference_record.h"
#include "records/message_reader.h"

namespace inkpost::news {

constexpr int kMaxListEntries = 100;
inline constexpr const char* kHeadlineFileName = "headline.txt";

struct HeadlineEntry {
  records::MessageEntry message;  // its header, its offset and the next one's
  std::string listLine;
};

struct HeadlineList {
  std::vector<HeadlineEntry> entries;  // entry i - 1 has index i
  int count() const { return static_cast<int>(entries.size()); }
};

// The list line of the message with this index: 70 characters up to index
// and number 99.
std::string ListLine(int index, const records::NewsHeader& header);

// Reads the conference's message file into the list and writes this node's
// "headline.txt"; false when the file could not be written.
bool ReadHeadlineList(door::Session& s, const records::ConferenceRecord& conference,
                      HeadlineList& list);

}  // namespace inkpost::news
