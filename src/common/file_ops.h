// The shared file operations: copy, delete, rename. Names longer than 79
// characters are cut to 79; results are 0 or a non-zero error code; nothing
// is shown.
#pragma once

#include <string_view>

#include "platform/files.h"

namespace inkpost::common {

constexpr std::size_t kMaxFileName = 79;
// Copies and rewrites move 64 KB at a time, not a DOS copy's 4 KB: a sixteenth
// of the system calls for the same bytes.
constexpr std::size_t kCopyBlock = 65536;

platform::DosError CopyFile(platform::Files& files, std::string_view source,
                            std::string_view destination);
platform::DosError DeleteFile(platform::Files& files, std::string_view name);
platform::DosError RenameFile(platform::Files& files, std::string_view oldName,
                              std::string_view newName);

}  // namespace inkpost::common
