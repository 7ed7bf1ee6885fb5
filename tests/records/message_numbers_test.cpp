#include "records/message_numbers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace inkpost::records {
namespace {

std::bitset<kNumberSpace> Used(std::initializer_list<std::pair<int, int>> ranges) {
  std::bitset<kNumberSpace> used;
  for (const auto& [from, to] : ranges)
    for (int n = from; n <= to; ++n) used.set(static_cast<std::size_t>(n));
  return used;
}

TEST(MessageNumbersTest, NextFreeNumberAfterTheCounterRoundFrom32767To1) {
  const struct {
    const char* what;
    int next;
    std::bitset<kNumberSpace> used;
    int given;
  } kCases[] = {
      {"free counter", 12, Used({{1, 11}}), 12},
      {"free zero", 0, Used({}), 0},
      {"the counter in use: the next free after it", 5, Used({{1, 9}}), 10},
      {"a hole below the highest", 1, Used({{1, 3}, {5, 32766}}), 4},
      {"a hole above the counter", 100, Used({{100, 200}, {202, 300}}), 201},
      {"the last number is given", 32767, Used({{1, 5}}), 32767},
      {"wrap: 32767 in use, round to 1", 32767, Used({{32767, 32767}}), 1},
      {"wrap past used low numbers", 32760, Used({{1, 40}, {32760, 32767}}), 41},
      {"zero in use counts from 1", 0, Used({{0, 0}, {1, 2}}), 3},
      {"only 0 is free: 0 is not in the round", 1, Used({{1, 32767}}), -1},
      {"full range", 7, Used({{0, 32767}}), -1},
      {"one left, below the counter", 9, Used({{1, 2}, {4, 32767}}), 3},
      {"damaged counter counts as 1", -20, Used({{1, 1}}), 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NextFreeNumber(c.next, c.used), c.given);
  }
  EXPECT_EQ(NumberAfter(1), 2);
  EXPECT_EQ(NumberAfter(32766), 32767);
  EXPECT_EQ(NumberAfter(32767), 1);
}

}  // namespace
}  // namespace inkpost::records
