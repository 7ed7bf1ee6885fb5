#include "common/read_fully.h"

#include <algorithm>

namespace inkpost::common {

platform::DosError ReadFully(platform::File& file, void* buffer, std::size_t size,
                             std::size_t& got) {
  got = 0;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  while (got < size) {
    std::size_t n = 0;
    if (platform::DosError rc = file.Read(bytes + got, size - got, n)) return rc;
    if (n == 0) break;
    got += n;
  }
  return platform::DosError::kNone;
}

platform::DosError ReadFullyAt(platform::File& file, std::int64_t offset, void* buffer,
                               std::size_t size, std::size_t& got) {
  got = 0;
  if (platform::DosError rc = file.Seek(offset)) return rc;
  return ReadFully(file, buffer, size, got);
}

platform::DosError ReadRest(platform::File& file, std::size_t limit, std::string& out) {
  constexpr std::size_t kStep = 4096;
  char step[kStep];
  out.clear();
  while (out.size() < limit) {
    const std::size_t want = std::min(kStep, limit - out.size());
    std::size_t got = 0;
    const platform::DosError rc = ReadFully(file, step, want, got);
    out.append(step, got);
    if (rc) return rc;
    if (got < want) break;
  }
  return platform::DosError::kNone;
}

}  // namespace inkpost::common
