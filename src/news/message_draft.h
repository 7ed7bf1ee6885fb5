// The message in hand while it is typed or edited.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace inkpost::news {

struct MessageDraft {
  std::string headline;            // at most 30 characters
  std::vector<std::string> lines;  // lines 1 to lineTotal, at most kMaxLines
  std::int16_t messageNumber = 0;  // of a stored message
  std::int16_t createdDate = 0;
  std::int16_t createdTime = 0;
  std::int64_t headerOffset = 0;
  std::int64_t nextHeaderOffset = 0;
  bool changedMark = false;

  std::int16_t lineTotal() const { return static_cast<std::int16_t>(lines.size()); }
};

}  // namespace inkpost::news
