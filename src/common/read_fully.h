// A read of a whole buffer: File::Read may return fewer bytes than asked
// (a pipe, a network file system), so every reader of a record or a header
// goes through here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"

namespace inkpost::common {

// Reads until size bytes are in or the file ends; got tells how many came.
// 0, or the DOS error code of the read that failed.
int ReadFully(platform::File& file, void* buffer, std::size_t size, std::size_t& got);
// The same from offset on.
int ReadFullyAt(platform::File& file, std::int64_t offset, void* buffer, std::size_t size,
                std::size_t& got);

}  // namespace inkpost::common
