#include "platform/linux/key_buffer.h"

#include <gtest/gtest.h>

namespace inkpost::platform {
namespace {

TEST(KeyBufferTest, HoldsFifteenKeysInOrderAndLosesTheRest) {
  KeyBuffer buffer;
  for (std::uint16_t key = 1; key <= 16; ++key) buffer.Add(key);
  EXPECT_EQ(buffer.Peek(), 1);
  for (std::uint16_t key = 1; key <= 15; ++key) EXPECT_EQ(buffer.Read(), key);
  EXPECT_EQ(buffer.Peek(), 0);
  EXPECT_EQ(buffer.Read(), 0);
}

TEST(KeyBufferTest, LooksForNewKeysOnlyWhenEmpty) {
  int refills = 0;
  KeyBuffer* self = nullptr;
  KeyBuffer buffer([&] {
    ++refills;
    self->Add(0x3B00);
  });
  self = &buffer;
  EXPECT_EQ(buffer.Peek(), 0x3B00);
  EXPECT_EQ(buffer.Peek(), 0x3B00);
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(buffer.Read(), 0x3B00);
  EXPECT_EQ(refills, 1);
}

}  // namespace
}  // namespace inkpost::platform
