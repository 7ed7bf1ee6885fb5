// The bulletin builder: regenerates the current conference's bulletins (in
// the layout its outputStyle selects, a plain and an ANSI file) and its two
// news notice files from the message file, one block per message, showing a
// progress line per message on both screens.
//
// Where the builder goes further than a bare rebuild:
// - A bulletin or notice name that is not a plain DOS file name, or that of
//   the message file or one of its working or lock files, or a bulletin
//   without a name while a layout is chosen, stops the rebuild before
//   anything is deleted.
// - Every output is built under a working name and put in place only when
//   the whole rebuild is done (rebuild_files.h): a message file that cannot
//   be opened or read, or an output that cannot be written (a missing
//   conference directory, a full disk), stops the rebuild and leaves the
//   old bulletins and notice files as they were. A rebuild already running
//   for the conference on another node is not joined: the user is told.
// - A missing message file is created empty, never over one that another
//   node has put in place meanwhile.
//   In both cases one line of the progress display says why and the user
//   presses a key before the menu returns.
// - The message file is held open for the whole walk, so a rewrite by
//   another node cannot mix two versions of it into one rebuild.
// - "quarv.cnf" without record 101 gives a blank BBS name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "door/session.h"
#include "records/conference_record.h"

namespace inkpost::builder {

// The in-memory conference record is only read. Returns how many messages
// the bulletins now in place hold: 0 when the rebuild stopped, and then
// stopped (when given) holds the whole line the user was shown.
std::int32_t RebuildBulletins(door::Session& s, const records::ConferenceRecord& conference,
                              std::string* stopped = nullptr);

// The ANSI bulletin and notice file a rebuild would make now, built in
// memory: nothing is written or locked, so any number of them may run
// beside a rebuild. Each block's start is kept, by message number.
struct MemoryBulletins {
  struct Block {
    std::int16_t number = 0;
    std::size_t offset = 0;
  };
  std::string ansiBulletin;
  std::string ansiNotice;
  std::vector<Block> bulletinBlocks;
  std::vector<Block> noticeBlocks;
};
// s is a session of its own, whose screens nobody watches. False when the
// rebuild would not run (a name it cannot use, a message file it cannot read).
bool BuildInMemory(door::Session& s, const records::ConferenceRecord& conference,
                   MemoryBulletins& out);

// What the call log says of a rebuild: conference "Main Board", style 2
std::string RebuildLogText(const records::ConferenceRecord& conference);

}  // namespace inkpost::builder
