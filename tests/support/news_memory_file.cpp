#include "support/news_memory_file.h"

#include <algorithm>
#include <cstring>

namespace inkpost::testing {

platform::DosError MemoryFile::Read(void* buffer, std::size_t size, std::size_t& got) {
  got = position_ < bytes_.size() ? std::min(size, bytes_.size() - position_) : 0;
  if (got > 0) std::memcpy(buffer, bytes_.data() + position_, got);
  position_ += got;
  return platform::DosError::kNone;
}

platform::DosError MemoryFile::Write(const void* data, std::size_t size) {
  if (bytes_.size() < position_ + size) bytes_.resize(position_ + size, '\0');
  if (size > 0) std::memcpy(bytes_.data() + position_, data, size);
  position_ += size;
  return platform::DosError::kNone;
}

platform::DosError MemoryFile::Seek(std::int64_t offset) {
  if (offset < 0) return platform::DosError::kAccessDenied;
  position_ = static_cast<std::size_t>(offset);
  return platform::DosError::kNone;
}

platform::DosError MemoryFile::SeekEnd() {
  position_ = bytes_.size();
  return platform::DosError::kNone;
}

}  // namespace inkpost::testing
