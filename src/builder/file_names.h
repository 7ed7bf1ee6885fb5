// The file names a conference record may give its bulletins and notice
// files: plain DOS names (one to eight characters, optionally a dot and one
// to three more), without drive, directory or wild cards. Anything else
// (a blank inside, "..", a backslash) is refused, so a damaged record can
// neither write outside the conference directory nor delete there.
// Nor may a name be that of the message file, its working files or its
// rewrite lock, or of the rebuild's own lock and working files: the rebuild
// would delete the messages, or a file another node depends on.
#pragma once

#include <string_view>

#include "records/attic.h"
#include "records/message_file.h"
#include "records/rewrite_work.h"

namespace inkpost::builder {

// The name without its trailing blanks.
bool IsValidFileName(std::string_view name);

// The name without its trailing blanks, in any letter case.
bool IsMessageStoreName(std::string_view name);

// The message file, its working files, its rewrite lock and its attic.
inline constexpr const char* kMessageStoreNames[] = {
    records::kMessageFileName, records::kOldCopyName, records::kNewContentName,
    records::kLockName,        records::kAtticName,   records::kAtticWorkName};

}  // namespace inkpost::builder
