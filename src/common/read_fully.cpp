#include "common/read_fully.h"

#include <algorithm>

namespace inkpost::common {

int ReadFully(platform::File& file, void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  while (got < size) {
    std::size_t n = 0;
    if (int rc = file.Read(bytes + got, size - got, n)) return rc;
    if (n == 0) break;
    got += n;
  }
  return 0;
}

int ReadFullyAt(platform::File& file, std::int64_t offset, void* buffer, std::size_t size,
                std::size_t& got) {
  got = 0;
  if (int rc = file.Seek(offset)) return rc;
  return ReadFully(file, buffer, size, got);
}

int ReadRest(platform::File& file, std::size_t limit, std::string& out) {
  constexpr std::size_t kStep = 4096;
  char step[kStep];
  out.clear();
  while (out.size() < limit) {
    const std::size_t want = std::min(kStep, limit - out.size());
    std::size_t got = 0;
    const int rc = ReadFully(file, step, want, got);
    out.append(step, got);
    if (rc != 0) return rc;
    if (got < want) break;
  }
  return 0;
}

}  // namespace inkpost::common
