#include "door/input.h"

#include <gtest/gtest.h>

#include "door/door_exit.h"
#include "door/keys.h"
#include "door/output.h"
#include "door/timekeeping.h"
#include "platform/keyboard.h"
#include "support/door_session_fixture.h"

namespace inkpost::terminal {
namespace {

using platform::KeyWord;
namespace scan = platform::scan;

constexpr char kMorePlain[] = "MORE - [Y]es, [N]o, [C]ontinous, [R]edisplay ";
constexpr char kMoreAnsi[] =
    "\x1b[1;31;40mMORE - \x1b[33m[\x1b[31mY\x1b[33m]es, [\x1b[31mN\x1b[33m]o, [\x1b[31mC"
    "\x1b[33m]ontinous, [\x1b[31mR\x1b[33m]edisplay\x1b[0m ";

std::string Erase(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "\b \b";
  return text;
}

class InputTest : public testing::DoorSessionTest {
 protected:
  InputTest() {
    s.door.doorBbsName = "Test BBS";
    s.door.timeLimit = 60;
    s.door.callStart = door::MonotonicSeconds(s);
    s.door.localMode = true;
  }
  std::string Input(std::size_t length) {
    std::string field(length, ' ');
    InputLine(s, field);
    return field;
  }
  void Press(std::uint16_t word) { machine.keyboard_.keys.push_back(word); }
};

TEST_F(InputTest, InputLineEditsWithinTheFieldAndEchoesToTheCaller) {
  const struct {
    std::size_t length;
    bool lowerCaseAllowed;
    std::string typed;
    std::string result;
    std::string echo;
  } kCases[] = {
      {2, false, "123\r", "12", "12\r\n"},
      {5, false, "ab\r", "AB", "AB\r\n"},
      {5, true, "ab\r", "ab", "ab\r\n"},
      {5, false, "\r", "", "\r\n"},
      {5, false, "X\b\r", "", "X\b \b\r\n"},
      {5, false, "\b\bA\r", "A", "A\r\n"},
      {5, false, "A\x7f\x1b~\x01\r", "~", "A\b \b~\r\n"},  // DEL erases; a lone ESC is ignored
      {9, true, "typo zz\b\x7fok\r", "typo ok", "typo zz\b \b\b \bok\r\n"},
      {5, false, "A\x1b[DB\x1bOA\x1b[3~\r", "AB", "AB\r\n"},  // cursor keys are no text
      {5, false, "\x82\xb3\xff\xfe\r", "\x82\xb3\xfe",
       "\x82\xb3\xfe\r\n"},  // 255 marks blank lines
      {5, false, "A  B \r", "A  B", "A  B \r\n"},
      {3, false, "ABC\bD\r", "ABD", "ABC\b \bD\r\n"},
      {0, false, "AB\r", "", "\r\n"},
  };
  ConnectCaller();
  for (const auto& c : kCases) {
    sent().clear();
    s.page.lowerCaseAllowed = c.lowerCaseAllowed;
    CallerTypes(c.typed);
    EXPECT_EQ(Input(c.length), c.result) << c.typed;
    EXPECT_EQ(sent(), c.echo) << c.typed;
  }
}

TEST_F(InputTest, LocalTypingIsEchoedOnBothScreensInBrightWhite) {
  ConnectCaller();
  s.door.graphicsMode = true;
  machine.PressKeys("hi\r");
  EXPECT_EQ(Input(10), "HI");
  EXPECT_EQ(sent(), "\x1b[0;1;37mHI\r\n");
  EXPECT_EQ(Row(0), "HI");
}

TEST_F(InputTest, StatusKeyRestoresTheTypingColourAndShellEndsTheLine) {
  ConnectCaller();
  s.door.graphicsMode = true;
  Press(KeyWord(scan::kEnd, 0));
  Press('A');
  Press(KeyWord(scan::kF5, 0));
  EXPECT_EQ(Input(10), "A");
  EXPECT_EQ(sent().substr(0, 19), "\x1b[0;1;37m\x1b[0;1;37mA");
  EXPECT_EQ(machine.shell_.runs.size(), 1u);
}

TEST_F(InputTest, IdleCallerIsReturnedAfter241SecondsWithoutAKey) {
  ConnectCaller();
  machine.TypeCaller("A", 200);  // a key resets the idle count
  EXPECT_EQ(ExitStatus([&] { Input(5); }), door::exit_status::kReturnedToBbs);
  EXPECT_NEAR(ElapsedSeconds(), 200 + 241 + 3, 0.2);
  EXPECT_EQ(sent(), "A\r\n\r\nNo Response In 4 Minutes!\r\n\x07\r\n\r\nReturning to Test BBS.\r\n");
}

TEST_F(InputTest, IdleForExactly240SecondsIsNotYetATimeOut) {
  machine.PressKeys("\r", 240);
  EXPECT_EQ(Input(5), "");
}

// Summer time or an NTP step moves the local clock by an hour while the
// caller types: the idle count and the time left go on as if nothing happened.
TEST_F(InputTest, LocalClockStepForwardAtAPromptEndsNothing) {
  ConnectCaller();
  machine.At(40, [&] { machine.clock_.StepLocal(3600 * 1000LL); });
  machine.TypeCaller("A\r", 60);
  EXPECT_EQ(Input(5), "A");
  EXPECT_EQ(sent(), "A\r\n");
  door::CheckTimeLeft(s);
  EXPECT_EQ(s.door.minutesLeft, 59);
}

TEST_F(InputTest, LocalClockStepBackAtAPromptKeepsTheIdleTimeOut) {
  ConnectCaller();
  machine.At(40, [&] { machine.clock_.StepLocal(-3600 * 1000LL); });
  EXPECT_EQ(ExitStatus([&] { Input(5); }), door::exit_status::kReturnedToBbs);
  EXPECT_NEAR(ElapsedSeconds(), 241 + 3, 0.2);
  EXPECT_EQ(sent(), "\r\n\r\nNo Response In 4 Minutes!\r\n\x07\r\n\r\nReturning to Test BBS.\r\n");
}

class PagePauseTest : public InputTest {
 protected:
  PagePauseTest() {
    ConnectCaller();
    s.door.pageLength = 1;
    s.page.pauseEnabled = true;
    s.page.promptKind = PromptKind::kMore;
  }
};

TEST_F(PagePauseTest, CountsLinesWithoutPromptOutsideAFileDisplay) {
  s.page.pauseEnabled = false;
  s.door.pageLength = 3;
  machine.clock_.AdvanceMilliseconds(5000);
  for (int i = 0; i < 2; ++i) PagePause(s);
  EXPECT_EQ(s.page.lineCount, 2);
  EXPECT_NE(s.door.lastActivityTime, door::MonotonicSeconds(s));
  PagePause(s);
  EXPECT_EQ(s.page.lineCount, 0);
  EXPECT_EQ(s.door.lastActivityTime, door::MonotonicSeconds(s));
  EXPECT_EQ(sent(), "");
}

TEST_F(PagePauseTest, PageLengthZeroNeverPrompts) {
  s.door.pageLength = 0;
  for (int i = 0; i < 50; ++i) PagePause(s);
  EXPECT_TRUE(s.page.continuousMode);
  EXPECT_EQ(sent(), "");
}

TEST_F(PagePauseTest, MorePromptAnswers) {
  const struct {
    std::string typed;
    bool stop, continuous, redisplay;
    std::string after;
  } kCases[] = {
      {"Y", false, false, false, ""}, {"\r", false, false, false, ""},
      {" ", false, false, false, ""}, {"xq!N", true, false, false, "\r\n"},
      {"C", false, true, false, ""},  {"r", false, false, true, ""},
  };
  for (const auto& c : kCases) {
    sent().clear();
    s.page.stopRequested = s.page.continuousMode = s.page.redisplayRequested = false;
    s.door.pageLength = 2;
    s.page.lineCount = 1;
    CallerTypes(c.typed);
    PagePause(s);
    EXPECT_EQ(sent(), kMorePlain + Erase(45) + c.after) << c.typed;
    // The line end after N is the first line of the next page.
    EXPECT_EQ(s.page.lineCount, c.stop ? 1 : 0) << c.typed;
    EXPECT_EQ(s.page.stopRequested, c.stop) << c.typed;
    EXPECT_EQ(s.page.continuousMode, c.continuous) << c.typed;
    EXPECT_EQ(s.page.redisplayRequested, c.redisplay) << c.typed;
    EXPECT_FALSE(machine.video().cursorVisible()) << c.typed;
  }
}

TEST_F(PagePauseTest, AnsiMorePromptIsRemovedBySequence) {
  s.door.graphicsMode = true;
  CallerTypes("Y");
  PagePause(s);
  EXPECT_EQ(sent(), std::string(kMoreAnsi) + "\x1b[45D\x1b[K\x1b[0;1;33m");
}

TEST_F(PagePauseTest, WaitingCtrlXEndsContinuousModeAndThePromptComes) {
  s.page.continuousMode = true;
  CallerTypes("\x18Y");
  PagePause(s);
  EXPECT_FALSE(s.page.continuousMode);
  EXPECT_EQ(sent(), kMorePlain + Erase(45));
}

TEST_F(PagePauseTest, ContinuousModeGoesOnPastOtherKeysAndLeavesThemWaiting) {
  s.page.continuousMode = true;
  Press('x');
  CallerTypes("ab");
  PagePause(s);
  EXPECT_TRUE(s.page.continuousMode);
  EXPECT_EQ(machine.keyboard_.keys.size(), 1u);
  EXPECT_EQ(door::ReadCallerKey(s), 'a');
  EXPECT_EQ(sent(), "");
}

// Text pasted in one write: every line end passes the pause, which must take
// none of the lines still waiting.
TEST_F(PagePauseTest, PastedLinesReachLineInputWholeWhenNoPageEverPauses) {
  s.door.pageLength = 0;
  s.page.lowerCaseAllowed = true;
  CallerTypes("aaa\rbbb\rccc\r\r");
  EXPECT_EQ(Input(60), "aaa");
  EXPECT_EQ(Input(60), "bbb");
  EXPECT_EQ(Input(60), "ccc");
  EXPECT_EQ(Input(60), "");
}

TEST_F(PagePauseTest, AnyKeyKindPromptsPressAnyKey) {
  s.page.promptKind = PromptKind::kAnyKey;
  Press(KeyWord(scan::kEsc, 27));
  Press(KeyWord(0, 11));
  PagePause(s);
  EXPECT_EQ(sent(), "Press [Any Key] To Continue " + Erase(28));
  EXPECT_TRUE(machine.keyboard_.keys.empty());
}

TEST_F(PagePauseTest, SysopFunctionKeyIsPerformedAtOnce) {
  s.door.pageLength = 10;
  s.door.statusNormal = true;
  Press(KeyWord(scan::kEnd, 0));
  PagePause(s);
  EXPECT_FALSE(s.door.statusNormal);
  EXPECT_TRUE(machine.keyboard_.keys.empty());
  Press(KeyWord(scan::kUp, 0));  // not one of the pause's keys: left waiting
  PagePause(s);
  EXPECT_EQ(machine.keyboard_.keys.size(), 1u);
}

TEST_F(InputTest, PressAnyKeyWaitsForAPrintableEnterCtrlKOrCtrlX) {
  ConnectCaller();
  s.door.graphicsMode = true;
  CallerTypes(std::string("\x1b\x7f\x01", 3) + "z");
  PressAnyKey(s);
  EXPECT_EQ(sent(),
            "\x1b[1;33;40mPress [\x1b[31mAny Key\x1b[33m] To Continue\x1b[0m \x1b[28D\x1b[K"
            "\x1b[0;1;33m");
  EXPECT_EQ(machine.line_.incoming, "");
}

}  // namespace
}  // namespace inkpost::terminal
