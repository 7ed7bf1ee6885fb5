// A File over bytes in memory, for the message file reader's fuzz target and
// for tests that need no disk.
#pragma once

#include <string>

#include "platform/files.h"

namespace inkpost::testing {

class MemoryFile : public platform::File {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  platform::DosError Read(void* buffer, std::size_t size, std::size_t& got) override;
  platform::DosError Write(const void* data, std::size_t size) override;
  platform::DosError Seek(std::int64_t offset) override;
  platform::DosError SeekEnd() override;
  std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
  platform::DosError Flush() override { return platform::DosError::kNone; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace inkpost::testing
