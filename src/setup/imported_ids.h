// What a conference has imported from feeds: one id a line (an entry's id,
// or its link), the most lately seen last, at most kImportedIdsKept, in
// FEEDIDS.TXT beside the conference's QUARV.WP. An import holds
// FEEDIDS.LCK there while it runs, so two never add the same entry.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace inkpost::setup {

inline constexpr const char* kImportedIdsFileName = "FEEDIDS.TXT";
inline constexpr const char* kImportedIdsWorkName = "FEEDIDS.NEW";
inline constexpr const char* kImportLockName = "FEEDIDS.LCK";
inline constexpr std::size_t kImportedIdsKept = 1000;

// A missing file is an empty list; a line cut short by a crash is left out.
platform::DosError ReadImportedIds(platform::Files& files, const std::string& path,
                                   std::vector<std::string>& ids);

// Written whole beside it and put in its place in one step: the newest
// kImportedIdsKept of ids.
platform::DosError WriteImportedIds(platform::Files& files, const std::string& path,
                                    const std::string& workPath,
                                    const std::vector<std::string>& ids);

}  // namespace inkpost::setup
