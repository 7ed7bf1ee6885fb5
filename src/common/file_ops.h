// The shared file operations: copy, delete, rename. Names longer than 79
// characters are cut to 79; results are 0 or a non-zero error code; nothing
// is shown.
#pragma once

#include <string_view>

#include "platform/files.h"

namespace inkpost::common {

constexpr std::size_t kMaxFileName = 79;
constexpr std::size_t kCopyBlock = 4096;
// CopyFile's block, larger than a DOS copy's: fewer system calls, the same bytes.
constexpr std::size_t kCopyFileBlock = 65536;

int CopyFile(platform::Files& files, std::string_view source, std::string_view destination);
int DeleteFile(platform::Files& files, std::string_view name);
int RenameFile(platform::Files& files, std::string_view oldName, std::string_view newName);

}  // namespace inkpost::common
