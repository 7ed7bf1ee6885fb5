#include <gtest/gtest.h>

#include "door/keys.h"
#include "door/sysop_chat.h"
#include "door/sysop_keys.h"
#include "door/timekeeping.h"
#include "platform/keyboard.h"
#include "support/door_session_fixture.h"

namespace inkpost::door {
namespace {

class DosShellTest : public testing::DoorSessionTest {
 protected:
  DosShellTest() {
    s.door.bbsSysopName = "Sam Sysop";
    s.door.timeLimit = 60;
    s.door.callStart = MonotonicSeconds(s);
    dir.Write("DOORS/INKPOST/DOOR.CNF", "");
    dir.Write("ELSEWHERE/x", "");
    machine.files().ChangeDirectory("C:\\DOORS\\INKPOST");
  }
};

TEST_F(DosShellTest, ShellTimeIsCreditedAndTheDirectoryComesBack) {
  ConnectCaller();
  const std::string hostDir = machine.files().CurrentHostDirectory();
  machine.shell_.whileRunning = [&] {
    machine.clock_.AdvanceMilliseconds(630 * 1000);
    machine.files().ChangeDirectory("C:\\ELSEWHERE");
  };
  machine.keyboard_.keys.push_back(platform::KeyWord(platform::scan::kF5, 0));
  EXPECT_EQ(GetKey(s), key::kEnter);
  ASSERT_EQ(machine.shell_.runs.size(), 1u);
  EXPECT_EQ(machine.shell_.runs[0], hostDir);
  EXPECT_EQ(CurrentDirectory(s), "C:\\DOORS\\INKPOST");
  EXPECT_EQ(s.door.timeAdjust, 10);  // 10.5 minutes, half to even
  EXPECT_EQ(s.door.lastActivityTime, MonotonicSeconds(s));
  EXPECT_TRUE(s.door.statusNormal);
  EXPECT_EQ(sent(),
            "\r\n\r\nSam Sysop Has Exited To Dos, Please Wait ...\r\n\x07"
            "\r\nI'm Back!\r\n\x07");
  EXPECT_EQ(machine.video().windowBottom(), 22);
}

TEST_F(DosShellTest, CurrentDirectoryOfTheRootAndRestoring) {
  machine.files().ChangeDirectory("C:\\");
  EXPECT_EQ(CurrentDirectory(s), "C:\\");
  RestoreDirectory(s, "c:\\doors\\inkpost");
  EXPECT_EQ(CurrentDirectory(s), "C:\\DOORS\\INKPOST");
  RestoreDirectory(s, "");  // nothing to go back to: stays
  EXPECT_EQ(CurrentDirectory(s), "C:\\DOORS\\INKPOST");
}

}  // namespace
}  // namespace inkpost::door
