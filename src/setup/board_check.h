// The whole board as the door will see it: DOOR.CNF, the drop-file directory
// and the BBS files it names, QUARV.CNF, and every conference that is set up
// (its directory, file names, settings, QUARV.WP read to its end, the
// record's counters against the file), with the permissions the door needs.
// Each finding is one line that names the file or conference and what the
// door would do with it. A drop file the BBS writes for each call (DOOR.SYS,
// PCBOARD.SYS) may be absent between calls; when present it is read too.
#pragma once

#include <string>
#include <vector>

namespace inkpost::setup {

// boardDirectory: where the BBS starts the door (DOOR.CNF, QUARV.CNF).
std::vector<std::string> CheckBoard(const std::string& boardDirectory);

}  // namespace inkpost::setup
