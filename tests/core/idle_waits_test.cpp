// How often the door wakes while it waits at the main menu with nobody typing.
#include <gtest/gtest.h>

#include <string>

#include "core/menu_call.h"

namespace inkpost::core {
namespace {

TEST_F(MainMenuTest, AnIdleMenuWakesOnlyWhenTheDoorHasSomethingToDo) {
  WriteBoard({});
  const long long start = machine.clock_.millis();
  ASSERT_EQ(Run(), 0);
  const std::string text = sent();
  const std::size_t warning = text.find("You Have Less Than 5 Minutes Left!");
  ASSERT_NE(warning, std::string::npos);
  EXPECT_EQ(text.find("You Have Less Than 5 Minutes Left!", warning + 1), std::string::npos);
  EXPECT_NE(text.find("Your Time Has Expired!", warning), std::string::npos);
  // 60 minutes, of which 59.5 round to none left, and the 1 s farewell: to the millisecond.
  EXPECT_EQ(machine.clock_.millis() - start, 3571000);
  // An hour at the prompt: the status clock's refreshes and the changes of
  // the minutes left, two wakes a minute (50 ms slices made 71,400).
  EXPECT_LE(machine.idleCalls, 2 * 60);
  // The status clock still shows the minute.
  EXPECT_NE(machine.video().RowText(23).find("10:59"), std::string::npos)
      << machine.video().RowText(23);
}

}  // namespace
}  // namespace inkpost::core
