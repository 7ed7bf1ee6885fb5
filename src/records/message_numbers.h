// The number a new or restored message receives.
//
// The conference's nextMessageNumber is given when no message in the file
// has it. When one has, the number is the next free one after it, counting
// up to 32767 and then round from 1, skipping every number in the file; a
// number runs out only when all of 1 to 32767 are in use. After 32767 the
// conference's counter starts again at 1.
#pragma once

#include <bitset>

#include "records/message_reader.h"

namespace inkpost::records {

inline constexpr int kHighestNumber = 32767;

// The number to give from `next` on, or -1 when every number is in use. A
// next outside 0 to 32767 (a damaged record) counts as 1.
int NextFreeNumber(int next, const std::bitset<kNumberSpace>& inUse);

// The counter stored after `given`: one more, 32767 followed by 1.
int NumberAfter(int given);

}  // namespace inkpost::records
