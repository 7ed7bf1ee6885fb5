#include "common/read_fully.h"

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

}  // namespace inkpost::common
