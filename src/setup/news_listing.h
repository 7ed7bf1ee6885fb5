// `news list` and `news export` of any length in the same small memory: the
// message file read and the output written a block at a time, each field
// put straight into the block, with no string made for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace inkpost::setup {

// Output gathered in a block and handed to the stream a whole block at a
// time; what is left goes when the writer is flushed or destroyed.
class BlockWriter {
 public:
  static constexpr std::size_t kBlock = 64 * 1024;

  explicit BlockWriter(std::ostream& out);
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  void Put(std::string_view text);
  // At least `bytes` (at most kBlock) free at the end of the block; Used
  // says where the bytes written there end.
  char* Room(std::size_t bytes);
  void Used(const char* end) { used_ = static_cast<std::size_t>(end - block_.get()); }
  void Flush();

 private:
  std::ostream& out_;
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
};

// How a walk over the stored messages ended.
struct StoredWalk {
  platform::DosError rc = platform::DosError::kNone;
  // The message whose text could not be read, when that was the failure.
  std::optional<std::int16_t> message;
};

// The 38 bytes of a header and, when asked for, the whole stored text.
using StoredVisit = std::function<void(const std::uint8_t* header, std::string_view text)>;

// Every whole message of the file from the first, as the door's walk finds
// them (a damaged one ends it), the file read a block at a time. A file that
// is not there holds no messages.
StoredWalk EachStoredMessage(platform::Files& files, const std::string& path, bool withText,
                             const StoredVisit& visit);

// "  123  2027-01-04 18:52:30  Headline\n": the list's line of a message.
void PutListLine(BlockWriter& out, const std::uint8_t* header);

// The export's JSON array, one message at a time.
class JsonExport {
 public:
  explicit JsonExport(BlockWriter& out);
  void Message(int conference, const std::uint8_t* header, std::string_view text);
  // Closes the array.
  void End();

 private:
  BlockWriter& out_;
  bool first_ = true;
  std::vector<std::string> lines_;  // used again for every message
};

}  // namespace inkpost::setup
