#include "door/command_line.h"

#include <gtest/gtest.h>

namespace inkpost::door {
namespace {

TEST(NoChargeSwitchTest, FoundAnywhereInAnyCase) {
  EXPECT_TRUE(HasNoChargeSwitch("/nc"));
  EXPECT_TRUE(HasNoChargeSwitch("X /NC Y"));
  EXPECT_TRUE(HasNoChargeSwitch("/Nc"));
  EXPECT_FALSE(HasNoChargeSwitch("/N C"));
  EXPECT_FALSE(HasNoChargeSwitch(""));
}

}  // namespace
}  // namespace inkpost::door
