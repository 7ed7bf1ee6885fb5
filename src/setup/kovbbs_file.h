// KOVBBS.CNF, the BBS configuration file of the DOOR.SYS family, which no
// BBS of today writes: 258 bytes, the sysop's name at offset 0 (16 bytes)
// and the node lock directory at offset 232 (26 bytes), both blank-padded;
// the bytes between are not used and are kept as they are.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "setup/outcome.h"

namespace inkpost::setup {

// Makes the file, or changes only the fields given in an existing one.
Outcome WriteKovbbsFile(const std::string& path, const std::optional<std::string>& sysop,
                        const std::optional<std::string>& lockDir);
Outcome ShowKovbbsFile(const std::string& path, std::ostream& out);

}  // namespace inkpost::setup
