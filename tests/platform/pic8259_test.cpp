#include "platform/pic8259.h"

#include <gtest/gtest.h>

namespace inkpost::platform {
namespace {

TEST(Pic8259Test, BootMaskLeavesTheSerialLinesMasked) {
  Pic8259 pic;
  EXPECT_EQ(pic.ReadMask(), 0xB8);
  pic.SetRequest(4, true);
  EXPECT_EQ(pic.PendingLine(), -1);
  pic.WriteMask(0xA8);
  EXPECT_EQ(pic.ReadMask(), 0xA8);
  EXPECT_EQ(pic.PendingLine(), 4);
}

TEST(Pic8259Test, PriorityInServiceAndEndOfInterrupt) {
  Pic8259 pic;
  pic.WriteMask(0x00);
  pic.SetRequest(4, true);
  pic.SetRequest(3, true);
  ASSERT_EQ(pic.PendingLine(), 3) << "lower line number, higher priority";
  pic.Acknowledge(3);
  EXPECT_EQ(pic.PendingLine(), -1) << "line 3 in service blocks line 4";
  pic.WriteCommand(0x0B);  // OCW3: read ISR
  EXPECT_EQ(pic.ReadCommand(), 0x08);
  pic.WriteCommand(0x0A);  // OCW3: read IRR
  EXPECT_EQ(pic.ReadCommand(), 0x10);
  pic.WriteCommand(0x20);  // non-specific EOI
  EXPECT_FALSE(pic.InService(3));
  EXPECT_EQ(pic.PendingLine(), 4);
  pic.Acknowledge(4);
  pic.WriteCommand(0x63);  // specific EOI for a line not in service changes nothing
  EXPECT_TRUE(pic.InService(4));
  pic.WriteCommand(0x64);
  EXPECT_FALSE(pic.InService(4));
}

TEST(Pic8259Test, InitialisationWordsSetTheVectorBase) {
  Pic8259 pic;
  EXPECT_EQ(pic.VectorOf(4), 0x0C);
  pic.WriteCommand(0x11);  // ICW1: cascade, ICW4 follows
  pic.WriteMask(0x20);     // ICW2
  pic.WriteMask(0x04);     // ICW3
  pic.WriteMask(0x01);     // ICW4
  EXPECT_EQ(pic.VectorOf(4), 0x24);
  EXPECT_EQ(pic.ReadMask(), 0x00);
  pic.WriteMask(0xFF);  // an OCW1 again
  EXPECT_EQ(pic.ReadMask(), 0xFF);
}

}  // namespace
}  // namespace inkpost::platform
