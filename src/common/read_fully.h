// A read of a whole buffer: File::Read may return fewer bytes than asked
// (a pipe, a network file system), so every reader of a record or a header
// goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace inkpost::common {

// Reads until size bytes are in or the file ends; got tells how many came.
// kNone, or the DOS error code of the read that failed.
platform::DosError ReadFully(platform::File& file, void* buffer, std::size_t size,
                             std::size_t& got);
// The same from offset on.
platform::DosError ReadFullyAt(platform::File& file, std::int64_t offset, void* buffer,
                               std::size_t size, std::size_t& got);

// More than any of the door's text files (DOOR.CNF, the BBS and drop files)
// holds; a bigger one is read only this far.
constexpr std::size_t kMaxTextFile = 1 << 20;
// The rest of a file, up to limit bytes, read in small steps so that the
// memory taken follows the file's size, not the limit. kNone, or the DOS error
// code of the read that failed (out then holds what came before it).
platform::DosError ReadRest(platform::File& file, std::size_t limit, std::string& out);

}  // namespace inkpost::common
