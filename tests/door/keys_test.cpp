#include "door/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/door_exit.h"
#include "door/timekeeping.h"
#include "platform/keyboard.h"
#include "support/door_session_fixture.h"

namespace inkpost::door {
namespace {

using platform::KeyWord;
namespace scan = platform::scan;

class KeysTest : public testing::DoorSessionTest {
 protected:
  KeysTest() {
    s.door.doorBbsName = "Test BBS";
    s.door.bbsSysopName = "Sam Sysop";
    s.door.timeLimit = 60;
    s.door.expiredText = "\r\n\r\nYour Time Has Expired!\r\n";
    s.door.localMode = true;
    s.door.callStart = MonotonicSeconds(s);
  }
  void Press(std::uint16_t word) { machine.keyboard_.keys.push_back(word); }
};

TEST_F(KeysTest, CallerBytesComeBeforeLocalKeys) {
  ConnectCaller();
  CallerTypes("XY");
  Press(KeyWord(0x1E, 'A'));
  EXPECT_EQ(GetKey(s), 'X');
  EXPECT_EQ(GetKey(s), 'Y');
  EXPECT_EQ(GetKey(s), 'A');
  EXPECT_EQ(GetKey(s), key::kNone);
}

TEST_F(KeysTest, CallerByteZeroIsDropped) {
  ConnectCaller();
  CallerTypes(std::string("\0Q", 2));
  EXPECT_EQ(GetKey(s), key::kNone);
  EXPECT_EQ(GetKey(s), 'Q');
}

TEST_F(KeysTest, LettersFoldToUpperCaseUnlessLowerCaseOrChat) {
  ConnectCaller();
  const struct {
    bool lowerCaseAllowed;
    bool chatActive;
    int expected;
  } kCases[] = {{false, false, 'A'}, {true, false, 'a'}, {false, true, 'a'}};
  for (const auto& c : kCases) {
    s.page.lowerCaseAllowed = c.lowerCaseAllowed;
    s.door.chatActive = c.chatActive;
    CallerTypes("a");
    EXPECT_EQ(GetKey(s), c.expected) << "caller, lower " << c.lowerCaseAllowed;
    Press(KeyWord(0x1E, 'a'));
    EXPECT_EQ(GetKey(s), c.expected) << "local, lower " << c.lowerCaseAllowed;
  }
  s.page.lowerCaseAllowed = false;
  s.door.chatActive = false;
  CallerTypes("{`");  // just outside a to z
  EXPECT_EQ(GetKey(s), '{');
  EXPECT_EQ(GetKey(s), '`');
}

TEST_F(KeysTest, SysopKeysDoTheirWorkAndGiveTheirCodes) {
  const struct {
    std::uint16_t word;
    int result;
    int timeAdjust;
    bool statusNormal;
  } kCases[] = {
      {KeyWord(scan::kEsc, 27), 27, 0, false},
      {KeyWord(scan::kEnd, 0), key::kStatusChanged, 0, false},
      {KeyWord(scan::kHome, 0), key::kStatusChanged, 0, true},
      {KeyWord(scan::kHome, 0), key::kStatusChanged, 0, true},
      {KeyWord(scan::kPgDn, 0), key::kStatusChanged, 0, false},
      {KeyWord(scan::kPgDn, 0), key::kStatusChanged, 0, false},
      {KeyWord(scan::kUp, 0), key::kNone, 5, false},
      {KeyWord(scan::kUp, 0), key::kNone, 10, false},
      {KeyWord(scan::kDown, 0), key::kNone, 5, false},
      {KeyWord(scan::kCtrlF10, 0), key::kCtrlF10, 5, false},
      {KeyWord(scan::kF1, 0), key::kF1, 5, false},
      {KeyWord(scan::kPgUp, 0), key::kPgUp, 5, false},
  };
  for (const auto& c : kCases) {
    Press(c.word);
    EXPECT_EQ(GetKey(s), c.result) << "key word " << std::hex << c.word;
    EXPECT_EQ(s.door.timeAdjust, c.timeAdjust) << "key word " << std::hex << c.word;
    EXPECT_EQ(s.door.statusNormal, c.statusNormal) << "key word " << std::hex << c.word;
  }
}

TEST_F(KeysTest, TakingAllTheTimeAwayEndsTheCallAtTheNextKey) {
  for (int i = 0; i < 12; ++i) Press(KeyWord(scan::kDown, 0));
  for (int i = 0; i < 12; ++i) GetKey(s);
  EXPECT_EQ(s.door.timeAdjust, -60);
  EXPECT_EQ(ExitStatus([&] { GetKey(s); }), exit_status::kReturnedToBbs);
  EXPECT_NE(Screen().find("Your Time Has Expired!"), std::string::npos);
}

TEST_F(KeysTest, F10DuringAChatDoesNothing) {
  s.door.chatActive = true;
  Press(KeyWord(scan::kF10, 0));
  EXPECT_EQ(GetKey(s), key::kNone);
}

TEST_F(KeysTest, F5OpensTheShellAndHandsOverEnter) {
  Press(KeyWord(scan::kF5, 0));
  EXPECT_EQ(GetKey(s), key::kEnter);
  ASSERT_EQ(machine.shell_.runs.size(), 1u);
}

TEST_F(KeysTest, F8EjectsTheCaller) {
  ConnectCaller();
  Press(KeyWord(scan::kF8, 0));
  EXPECT_EQ(ExitStatus([&] { GetKey(s); }), exit_status::kReturnedToBbs);
  EXPECT_EQ(sent(), "\r\n\r\nReturning You To The BBS\r\n\x07\r\n\r\nReturning to Test BBS.\r\n");
  EXPECT_NEAR(ElapsedSeconds(), 3, 0.1);
}

TEST_F(KeysTest, CallerBytesNeverActAsSysopKeys) {
  ConnectCaller();
  // '?' is 63 and 'D' 68, the scan codes of F5 and F10.
  CallerTypes("?D");
  EXPECT_EQ(GetKey(s), '?');
  EXPECT_EQ(GetKey(s), 'D');
  EXPECT_TRUE(machine.shell_.runs.empty());
}

TEST_F(KeysTest, AnEmptyPollSleepsUntilTheDoorHasSomethingToDo) {
  // The call started now with 60 minutes: 60 - 31/60 is the first to round to 59.
  const struct {
    const char* what;
    bool statusClock;  // the status clock last drawn 40 s ago
    bool active;       // the last key 230 s ago
    bool chat;
    double expected;
  } kCases[] = {
      {"the minutes left change", false, false, false, 31},
      {"the status clock's refresh", true, false, false, 20},
      {"the idle time-out", true, true, false, 11},
      {"nothing ahead: a minute at most", false, false, true, 60},
  };
  for (const auto& c : kCases) {
    s.door.callStart = MonotonicSeconds(s);
    s.door.statusNormal = c.statusClock;
    s.door.statusClockStarted = c.statusClock;
    s.door.statusClockTime = MonotonicSeconds(s) - 40;
    s.door.lastActivityTime = c.active ? MonotonicSeconds(s) - 230 : MonotonicSeconds(s) - 100000;
    s.door.chatActive = c.chat;
    const double before = ElapsedSeconds();
    EXPECT_EQ(GetKey(s), key::kNone) << c.what;
    EXPECT_DOUBLE_EQ(ElapsedSeconds() - before, c.expected) << c.what;
  }
  s.door.chatActive = false;
  machine.clock_.AdvanceMilliseconds(400);  // the sleep ends on the second, not a second later
  s.door.callStart = MonotonicSeconds(s);
  const double before = ElapsedSeconds();
  GetKey(s);
  EXPECT_NEAR(ElapsedSeconds() - before, 30.6, 1e-9);
  EXPECT_LE(GetKeyWithin(s, 50), key::kNone);
  EXPECT_NEAR(ElapsedSeconds() - before, 30.65, 1e-9) << "a shorter limit holds";
  Press(KeyWord(scan::kUp, 0));
  const double withKey = ElapsedSeconds();
  EXPECT_EQ(GetKey(s), key::kNone);
  EXPECT_EQ(ElapsedSeconds(), withKey);  // a key was there: no sleep
}

TEST_F(KeysTest, LocalKeyLookUps) {
  EXPECT_EQ(KeyWaiting(s), 0);
  EXPECT_EQ(PeekKey(s), key::kNone);
  Press(KeyWord(scan::kF5, 0));
  Press(KeyWord(0x1E, 'a'));
  EXPECT_EQ(KeyWaiting(s), KeyWord(scan::kF5, 0));
  EXPECT_EQ(PeekKey(s), 0);
  EXPECT_EQ(ReadLocalKey(s), key::kF5);
  EXPECT_EQ(PeekKey(s), 'a');
  EXPECT_EQ(ReadLocalKey(s), 'a');  // no folding here
}

TEST_F(KeysTest, PeekKeySeesACallerByteOnlyBehindNoLocalKey) {
  ConnectCaller();
  CallerTypes("z");
  Press(KeyWord(scan::kF1, 0));
  EXPECT_EQ(PeekKey(s), 0);  // the F-key hides the caller's byte
  ReadLocalKey(s);
  EXPECT_EQ(PeekKey(s), 'z');
  EXPECT_EQ(PeekKey(s), 'z');  // still there
  EXPECT_EQ(GetKey(s), 'Z');
}

// What GetKey hands over for a caller's bytes up to a final "Z", the keys
// that give 0 left out.
class CallerKeysTest : public KeysTest {
 protected:
  std::vector<int> KeysUntilZ() {
    std::vector<int> keys;
    for (int polls = 0; polls < 100; ++polls) {
      const int code = GetKey(s);
      if (code == 'Z') return keys;
      if (code != key::kNone) keys.push_back(code);
    }
    ADD_FAILURE() << "no Z";
    return keys;
  }
};

TEST_F(CallerKeysTest, CursorAndFunctionKeySequencesAreOneKeyThatGivesNothing) {
  const struct {
    std::string bytes;
    std::vector<int> keys;
  } kCases[] = {
      {"\x1b[A", {}},
      {"\x1b[D", {}},
      {"\x1bOA", {}},
      {"\x1bOP", {}},
      {"\x1b[15~", {}},
      {"\x1b[[E", {}},  // F5 of the Linux console
      {"\x1bOt", {}},   // F5 of a VT100's keypad
      {"\x1b[1;5C", {}},
      {"\x1b[?25h", {}},
      {"A\x1b[CB", {'A', 'B'}},
      {"\x1b", {key::kEsc}},
      {"\x1bx", {key::kEsc, 'X'}},
      {"\x1b\x1b[B", {key::kEsc}},
      {"\x1b[\r", {key::kEnter}},  // a sequence cut short: the rest is dropped, CR stays
      {"\x1bO\x01", {1}},
      {"a\x7f\b", {'A', key::kBackspace, key::kBackspace}},
  };
  ConnectCaller();
  for (const auto& c : kCases) {
    const std::string bytes = c.bytes + "Z";
    // Whole, and split at every byte with the rest coming 10 ms later.
    for (std::size_t split = 0; split < bytes.size(); ++split) {
      machine.TypeCaller(bytes.substr(0, split));
      machine.TypeCaller(bytes.substr(split), 0.01);
      EXPECT_EQ(KeysUntilZ(), c.keys) << ::testing::PrintToString(c.bytes) << " split at " << split;
    }
  }
}

TEST_F(CallerKeysTest, AnEscThatNothingFollowsIsTheKeyEsc) {
  ConnectCaller();
  machine.TypeCaller("[AZ", 1);  // long after: keys of their own
  CallerTypes("\x1b");
  EXPECT_EQ(GetKey(s), key::kEsc);
  EXPECT_LE(ElapsedSeconds(), 0.2);
  EXPECT_EQ(KeysUntilZ(), (std::vector<int>{'[', 'A'}));
}

TEST_F(KeysTest, WaitForKeyIdlesUntilAKeyAndReturnsAStatusChangeUnlessToldToWaitThrough) {
  machine.PressKey(KeyWord(scan::kEnd, 0), 2);
  machine.PressKey(KeyWord(0x1E, 'A'), 3);
  EXPECT_EQ(WaitForKey(s), key::kStatusChanged);
  EXPECT_EQ(WaitForKey(s), 'A');
  machine.PressKey(KeyWord(scan::kHome, 0), 1);
  machine.PressKey(KeyWord(0x30, 'B'), 2);
  EXPECT_EQ(WaitForKey(s, StatusChange::kWaitedThrough), 'B');
  EXPECT_TRUE(s.door.statusNormal);  // the sysop's key was performed on the way
}

}  // namespace
}  // namespace inkpost::door
