/*
 * Checks the two status rows that DrawStatusLine puts below the text window, in its modes 0, 2 and
 * 4. The fixture sets a simulated clock and fills in one caller's data; the tests then change
 * fields or advance the clock and compare screen rows with exact text, so a field that moves by
 * one column fails. Further tests cover what must survive a draw, a clock tick or scrolling: the
 * cursor, the window limits and the status rows themselves.
 */
#include "door/status_line.h"

#include <gtest/gtest.h>

#include "door/keys.h"
#include "door/output.h"
#include "door/sysop_keys.h"
#include "door/timekeeping.h"
#include "support/door_session_fixture.h"

namespace inkpost::door {
namespace {

// Rows count from 0, so these are the 24th and 25th lines of the screen.
constexpr int kRow24 = 23, kRow25 = 24;

class StatusLineTest : public testing::DoorSessionTest {
 protected:
  StatusLineTest() {
    machine.clock_.Set({1994, 3, 15, 10, 0, 0});
    DoorState& d = s.door;
    d.nodeNumber = 1;
    d.callerBaud = 2400;
    d.fullName = "JOHN CALLER";
    d.startTimeText = "09:05";
    d.lastCallDate = "12/31/93";
    d.timesOn = 42;
    d.securityLevel = 110;
    d.uploads = 5;
    d.downloads = 9;
    d.city = "SPRINGFIELD";
    d.homePhone = "217 555-1212";
    d.businessPhone = "217 555-3434";
    d.password = "SECRET";
    d.expirationDate = "01/01/95";
    d.pageLength = 23;
    d.timeLimit = 60;
    d.callStart = MonotonicSeconds(s);
    // The text window covers rows 0 to 22, which keeps both status rows outside the part that
    // scrolls.
    machine.video().SetWindow(0, 22);
  }
  // A failing ASSERT_EQ leaves only this helper, so the first wrong cell gives one message and the
  // calling test goes on. Blank cells are compared too, because the colour has to span the full
  // width.
  void ExpectStatusColours() {
    for (int row : {kRow24, kRow25}) {
      for (int col = 0; col < platform::Video::kColumns; ++col) {
        ASSERT_EQ(machine.video().At(row, col).attr, 0x70) << "row " << row << " col " << col;
      }
    }
  }
};

TEST_F(StatusLineTest, NormalView) {
  DrawStatusLine(s, 0);
  // The clock starts at column 74: 22 characters up to the end of the name, 45 blanks, 5 for the
  // start time and 2 blanks.
  EXPECT_EQ(Row(kRow24), " 1 ( 2400) JOHN CALLER" + std::string(45, ' ') + "09:05  10:00");
  EXPECT_EQ(Row(kRow25), " 12/31/93  TO = 42    Level = 110    U = 5    D = 9      [End]=Keys");
  EXPECT_TRUE(s.door.statusNormal);
  ExpectStatusColours();
}

TEST_F(StatusLineTest, NormalViewOfALocalCall) {
  s.door.localMode = true;
  s.door.nodeNumber = 0;
  DrawStatusLine(s, 0);
  // "(Local)" is as wide as "( 2400)", so the name still starts at column 11.
  EXPECT_EQ(Row(kRow24).substr(0, 11), " 0 (Local) ");
}

TEST_F(StatusLineTest, KeyHelpView) {
  DrawStatusLine(s, 2);
  EXPECT_EQ(Row(kRow24), "            [F5] = Dos Shell        [F8] = Twit            [F10] = Chat");
  EXPECT_EQ(Row(kRow25),
            "          [Home] = User Info      [CF10] = Answer Page      [\x18\x19] = Time");
  EXPECT_FALSE(s.door.statusNormal);
  ExpectStatusColours();
}

TEST_F(StatusLineTest, CallerViewMasksThePassword) {
  DrawStatusLine(s, 4);
  EXPECT_EQ(Row(kRow24),
            " SPRINGFIELD" + std::string(18, ' ') + "   Home : 217 555-1212   Bus : 217 555-3434");
  // The password has 12 columns and shows one star per letter: SECRET gives 6 stars and 6 blanks.
  EXPECT_EQ(Row(kRow25),
            " Pwrd : ******      "
            "     Subscription : 01/01/95       Page : 23");
  EXPECT_FALSE(s.door.statusNormal);
  ExpectStatusColours();
  EXPECT_EQ(Screen().find("SECRET"), std::string::npos);
}

TEST_F(StatusLineTest, ValuesWiderThanTheirRoomAreCut) {
  DoorState& d = s.door;
  d.nodeNumber = 123;
  d.callerBaud = 115200;
  d.fullName = std::string(30, 'N') + "OVERFLOW";
  d.city = std::string(29, 'C') + "OVERFLOW";
  d.password = "ABCDEFGHIJKLMNOPQRST";
  d.homePhone = std::string(60, '9');
  DrawStatusLine(s, 0);
  // Node 123 keeps its first 2 digits and speed 115200 its first 5, so the name and the times stay
  // in their columns.
  EXPECT_EQ(Row(kRow24),
            "12 (11520) " + std::string(30, 'N') + std::string(26, ' ') + "09:05  10:00");
  DrawStatusLine(s, 4);
  EXPECT_EQ(Row(kRow24).substr(0, 40), " " + std::string(29, 'C') + "   Home : ");
  // The number starts at column 40, so its 60 digits would need 100 columns; the row ends at 80
  // instead of spilling into the next.
  EXPECT_EQ(Row(kRow24).size(), 80u);
  EXPECT_EQ(Row(kRow25).substr(0, 20), " Pwrd : ************");
  EXPECT_EQ(Screen().find("ABCDEFGH"), std::string::npos);
  ExpectStatusColours();
}

TEST_F(StatusLineTest, DrawingLeavesCursorAndWindowAsTheyWere) {
  machine.video().SetCursor(5, 7);
  for (int mode : {0, 2, 4}) {
    DrawStatusLine(s, mode);
    EXPECT_EQ(machine.video().cursorRow(), 5);
    EXPECT_EQ(machine.video().cursorCol(), 7);
    EXPECT_TRUE(machine.video().cursorVisible());
    EXPECT_EQ(machine.video().windowTop(), 0);
    EXPECT_EQ(machine.video().windowBottom(), 22);
  }
}

TEST_F(StatusLineTest, ClockChangesAtMostOnceAMinuteAndOnlyInTheNormalView) {
  DrawStatusLine(s, 0);
  machine.video().SetCursor(3, 4);
  TickStatusClock(s);                              // the first call only starts the count
  machine.clock_.AdvanceMilliseconds(119 * 1000);  // 10:01:59
  TickStatusClock(s);
  EXPECT_EQ(Row(kRow24).substr(74), "10:01");
  machine.clock_.AdvanceMilliseconds(31 * 1000);  // 10:02:30
  TickStatusClock(s);
  EXPECT_EQ(Row(kRow24).substr(74), "10:01");  // 31 seconds after the last update
  EXPECT_EQ(machine.video().cursorRow(), 3);
  EXPECT_EQ(machine.video().cursorCol(), 4);
  EXPECT_EQ(machine.video().windowBottom(), 22);
  EXPECT_EQ(machine.video().At(kRow24, 74).attr, 0x70);

  DrawStatusLine(s, 2);
  const std::string keys = Row(kRow24);
  machine.clock_.AdvanceMilliseconds(390 * 1000);  // 10:09:00
  TickStatusClock(s);
  EXPECT_EQ(Row(kRow24), keys);

  // Home, pressed in the key help view, brings the clock back. It is drawn with the current time,
  // 10:09, although the ticks in between left the row alone.
  machine.keyboard_.keys.push_back(platform::KeyWord(platform::scan::kHome, 0));
  EXPECT_EQ(GetKey(s), key::kStatusChanged);
  EXPECT_EQ(Row(kRow24).substr(74), "10:09");
}

TEST_F(StatusLineTest, StatusRowsStayWhenTheTextWindowScrolls) {
  DrawStatusLine(s, 0);
  const std::string row24 = Row(kRow24);
  // Starting on the window's last row makes each of the 30 line feeds scroll.
  machine.video().SetCursor(22, 0);
  for (int i = 0; i < 30; ++i) terminal::LocalWrite(s, "line\r\n");
  EXPECT_EQ(Row(kRow24), row24);
  ExpectStatusColours();
}

}  // namespace
}  // namespace inkpost::door
