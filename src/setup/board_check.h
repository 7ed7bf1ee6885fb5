// The whole board as the door will see it: DOOR.CNF, the drop-file directory
// and the BBS files it names, QUARV.CNF, and every conference that is set up
// (its directory, file names, settings, QUARV.WP read to its end, the
// record's counters against the file), with the permissions the door needs.
// Each finding is one line that names the file or conference and what the
// door would do with it. A drop file the BBS writes for each call (DOOR.SYS,
// PCBOARD.SYS) may be absent between calls; when present it is read too.
// Writable means writable as the door writes: as root too, a file without a
// write bit is read-only (the door does not replace it), and a read-only
// mount or an immutable file stops root as well. The call log must take a
// line, or its directory a new file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace inkpost::setup {

// What the BBS gives the door on its command line, so the board is judged
// as that door will see it.
struct CheckOptions {
  // --drop-dir: a host directory in place of DOOR.CNF line 1 (a relative one
  // from the current directory, as the door takes it from the directory the
  // BBS starts it in); DOOR.CNF may then be absent.
  std::optional<std::string> dropDir;
  // --node: decides the node (and so which DORINFOn.DEF is read), so no node
  // lock file is needed.
  std::optional<std::int16_t> node;
  // --line and --console as the door is given them: with --console none a
  // drop file that names a local call ends the door, unless it is one a
  // named line makes the caller's (DOOR32.SYS comm type 0, CHAIN.TXT).
  std::optional<std::string> line;
  std::optional<std::string> console;
};

// boardDirectory: where the BBS starts the door (DOOR.CNF, QUARV.CNF).
// notices, when given, gets a line for each missing file that the call
// does without (DOOR.CNF with --drop-dir, KOVBBS.CNF), naming what makes it:
// worth knowing, not a finding.
std::vector<std::string> CheckBoard(const std::string& boardDirectory,
                                    const CheckOptions& options = {},
                                    std::vector<std::string>* notices = nullptr);

}  // namespace inkpost::setup
