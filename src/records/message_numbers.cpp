#include "records/message_numbers.h"

namespace inkpost::records {

int NextFreeNumber(int next, const std::bitset<kNumberSpace>& inUse) {
  const int start = next >= 0 && next <= kHighestNumber ? next : 1;
  if (!inUse.test(static_cast<std::size_t>(start))) return start;
  int candidate = start;
  for (int tried = 0; tried < kHighestNumber; ++tried) {
    candidate = NumberAfter(candidate);
    if (!inUse.test(static_cast<std::size_t>(candidate))) return candidate;
  }
  return -1;
}

int NumberAfter(int given) { return given >= kHighestNumber ? 1 : given + 1; }

}  // namespace inkpost::records
