/*
 * Runs the sysop chat and the caller's page against a simulated machine whose keys, line and clock
 * are scripted. A test first schedules what the sysop and the caller type, then calls GetKey or
 * PageSysop, which returns only when the chat or page is over. After that it compares the exact
 * bytes sent to the caller, the screen and the elapsed time. The chat tests start from F10 at a
 * prompt, while the page tests call PageSysop and reach the chat only through Ctrl F10.
 */
#include "door/sysop_chat.h"

#include <gtest/gtest.h>

#include "door/door_exit.h"
#include "door/keys.h"
#include "door/sysop_keys.h"
#include "door/timekeeping.h"
#include "platform/keyboard.h"
#include "support/door_session_fixture.h"

namespace inkpost::door {
namespace {

using platform::KeyWord;
namespace scan = platform::scan;

// The name in this text has to match bbsSysopName as set in the fixture.
constexpr char kHello[] = "\r\nHi, This is Sam Sysop\r\n\r\n\x07";

class ChatTest : public testing::DoorSessionTest {
 protected:
  ChatTest() {
    s.door.bbsSysopName = "Sam Sysop";
    s.door.doorBbsName = "Test BBS";
    s.door.timeLimit = 60;
    s.door.callStart = MonotonicSeconds(s);
    s.door.pageLength = 23;
    ConnectCaller();
  }
  // The sysop presses F10 at a prompt and Esc when the script is done.
  int ChatUntilEsc(double endAt) {
    machine.keyboard_.keys.push_back(KeyWord(scan::kF10, 0));
    machine.PressKey(KeyWord(scan::kEsc, 27), endAt);
    // The whole chat runs inside this call, so everything typed during it must be scripted
    // beforehand.
    return GetKey(s);
  }
  // Cuts the greeting off by length without comparing it, so sent() must begin with the greeting.
  // The -1 leaves out the literal's closing null.
  std::string Said() { return sent().substr(sizeof kHello - 1); }
};

TEST_F(ChatTest, BothSidesTypeIntoOneTextAndTheTimeIsNotCharged) {
  machine.PressKeys("Hi", 1);
  machine.TypeCaller("yo", 2);
  EXPECT_EQ(ChatUntilEsc(95), key::kEnter);
  EXPECT_EQ(sent().substr(0, sizeof kHello - 1), kHello);
  EXPECT_EQ(Said(), "Hiyo");  // case kept on both sides
  EXPECT_FALSE(s.door.chatActive);
  // 95 / 60 is 1.58, which rounds to 2 minutes given back to the caller.
  EXPECT_EQ(s.door.timeAdjust, 2);  // 95 s, half to even
  EXPECT_EQ(s.door.lastActivityTime, MonotonicSeconds(s));
  EXPECT_NE(Screen().find("Hiyo"), std::string::npos);
}

TEST_F(ChatTest, AWordReachingTheWrapWidthMovesToTheNextLine) {
  machine.PressKeys(std::string(74, 'x') + " abc", 1);
  ChatUntilEsc(2);
  // A line holds 76 characters: 74 x, the blank and "a" fill it. The "b" would be the 77th, so "a"
  // and the blank are erased with one "\b \b" each, and the word starts again on the next line.
  EXPECT_EQ(Said(), std::string(74, 'x') + " a\b \b\b \b\r\nabc");
  EXPECT_EQ(s.page.lineCount, 2);  // the greeting's line end and the wrapped line
}

TEST_F(ChatTest, ABlankAtTheWrapWidthStartsANewLine) {
  machine.PressKeys(std::string(76, 'x') + " y", 1);
  ChatUntilEsc(2);
  // The blank is the 77th character; it turns into the line break and is not sent itself.
  EXPECT_EQ(Said(), std::string(76, 'x') + "\r\ny");
}

TEST_F(ChatTest, ALineWithoutBlanksBreaksBeforeTheNewCharacter) {
  machine.PressKeys(std::string(77, 'x'), 1);
  ChatUntilEsc(2);
  EXPECT_EQ(Said(), std::string(76, 'x') + "\r\nx");
}

TEST_F(ChatTest, EnterAtTheWrapWidthWrapsTheWordItEnds) {
  const struct {
    std::string typed;
    std::string said;
  } kCases[] = {
      // The Enter joins the word and goes with it; the line feed follows.
      {std::string(74, 'x') + " a\r", std::string(74, 'x') + " a\b \b\b \b\r\na\r\n"},
      {std::string(73, 'x') + " ab\r", std::string(73, 'x') + " ab\b \b\b \b\b \b\r\nab\r\n"},
      // No word on the line: Enter just ends it.
      {std::string(76, 'x') + "\r", std::string(76, 'x') + "\r\n"},
  };
  for (const auto& c : kCases) {
    // Said() skips one greeting from the start, so output of the previous case has to go first.
    sent().clear();
    machine.PressKeys(c.typed, 1);
    machine.keyboard_.keys.push_back(KeyWord(scan::kF10, 0));
    machine.PressKey(KeyWord(scan::kEsc, 27), 2);
    GetKey(s);
    EXPECT_EQ(Said(), c.said) << c.typed;
  }
}

TEST_F(ChatTest, BackspaceErasesButNotPastTheStartOfTheLine) {
  machine.PressKeys("\b", 1);
  // Both \x7f and \b erase. The \x7f removes the "b", while the \b after Enter finds an empty line
  // and sends nothing, like the sysop's \b before it.
  machine.TypeCaller("ab\x7f\r\b", 2);
  ChatUntilEsc(3);
  EXPECT_EQ(Said(), "ab\b \b\r\n");
}

TEST_F(ChatTest, CallerEndsTheChatWithCtrlXOrEsc) {
  for (const char* end : {"\x18", "\x1b"}) {
    // Script times count from the moment of the call, so the second round also lasts 5 seconds.
    machine.TypeCaller(end, 5);
    machine.keyboard_.keys.push_back(KeyWord(scan::kF10, 0));
    const double before = ElapsedSeconds();
    EXPECT_EQ(GetKey(s), key::kEnter);
    EXPECT_NEAR(ElapsedSeconds() - before, 5, 0.2);
  }
}

TEST_F(ChatTest, CallerCursorKeysAreDroppedAndDoNotEndTheChat) {
  // Two cursor keys in different forms, ESC [ D and ESC O A, with a plain "b" between them. Unlike
  // the lone Esc in the test above, an Esc that begins such a sequence does not end the chat.
  machine.TypeCaller("a\x1b[Db\x1bOA", 1);
  const double before = ElapsedSeconds();
  ChatUntilEsc(5);
  EXPECT_EQ(Said(), "ab");
  EXPECT_NEAR(ElapsedSeconds() - before, 5, 0.2);  // ended by the sysop's Esc
}

TEST_F(ChatTest, CallerHangingUpEndsTheChat) {
  // No Esc is scripted, so only the lost carrier can end this chat. GetKey then leaves the door
  // instead of returning, and ExitStatus picks up the status.
  machine.At(1, [&] { machine.line_.carrier = false; });
  machine.keyboard_.keys.push_back(KeyWord(scan::kF10, 0));
  EXPECT_EQ(ExitStatus([&] { GetKey(s); }), exit_status::kReturnedToBbs);
  EXPECT_NE(Screen().find("Lost Carrier!"), std::string::npos);
}

class PageTest : public ChatTest {};

TEST_F(PageTest, UnansweredPageLastsThirtySecondsThenAsksForAKey) {
  // The key comes 10 seconds after the page has run out, so it answers the prompt and brings the
  // total to 40.
  machine.TypeCaller("x", 40);
  PageSysop(s);
  std::string dots;
  for (int i = 0; i < 30; ++i) dots += ".\x07";
  EXPECT_EQ(
      sent(), "\r\n\r\nPage Ends In 30 Seconds.  [CTRL K] To Abort\r\nPaging Sysop ." + dots +
                  "\r\n\r\nSam Sysop is not in at the moment.\r\n\r\n"
                  "Press [Any Key] To Continue " +
                  [] {
                    std::string e;
                    // One erase for each of the 28 characters of the prompt, including its last
                    // blank.
                    for (int i = 0; i < 28; ++i) e += "\b \b";
                    return e;
                  }());
  EXPECT_NEAR(ElapsedSeconds(), 40, 0.2);
  EXPECT_NE(Screen().find("Sam Sysop, Press [Ctrl F10] To Answer Page"), std::string::npos);
}

TEST_F(PageTest, WithoutASysopConsoleTheCallerIsToldAtOnceAndThePageLogged) {
  machine.hasConsole = false;
  machine.TypeCaller("x", 1);
  PageSysop(s);
  std::string erase;
  for (int i = 0; i < 28; ++i) erase += "\b \b";
  EXPECT_EQ(sent(),
            "\r\nSam Sysop cannot answer a page now.\r\n\r\nPress [Any Key] To Continue " + erase);
  EXPECT_NEAR(ElapsedSeconds(), 1, 0.2);  // the caller's key, not a page's thirty seconds
  ASSERT_EQ(machine.journal_.lines.size(), 1u);
  EXPECT_NE(machine.journal_.lines[0].find("page: no sysop console"), std::string::npos);
}

TEST_F(PageTest, PageBellPlaysTheTuneOnEverySecondPassAndExpertsAreNotAsked) {
  s.door.pageBell = true;
  // No caller key is scripted here: an expert gets no prompt, so the page returns without one.
  s.door.callerExpert = true;
  PageSysop(s);
  // Of 30 passes, 15 play the tune, with 30 sounds each: 450 in all.
  EXPECT_EQ(machine.speaker_.sounds.size(), 15u * 2 * 15);
  EXPECT_EQ(machine.speaker_.sounds[0].hertz, 523);
  EXPECT_EQ(machine.speaker_.sounds[1].hertz, 659);
  EXPECT_NEAR(ElapsedSeconds(), 15, 0.5);  // only the odd passes wait a second
}

TEST_F(PageTest, CtrlKCancelsAndCtrlF10Answers) {
  machine.TypeCaller("\x0b", 3.5);
  PageSysop(s);
  // Keys are looked at once a pass, about once a second.
  EXPECT_GT(ElapsedSeconds(), 3.5);
  EXPECT_LT(ElapsedSeconds(), 5.2);
  // The output ends in blank lines, not in the erased key prompt of an unanswered page.
  EXPECT_EQ(sent().substr(sent().size() - 4), "\r\n\r\n");

  sent().clear();
  machine.PressKey(KeyWord(scan::kCtrlF10, 0), 2.5);
  machine.PressKey(KeyWord(scan::kEsc, 27), 10);
  PageSysop(s);
  // The paging text comes before the greeting here, so this searches for it instead of using
  // Said().
  EXPECT_NE(sent().find("Hi, This is Sam Sysop"), std::string::npos);
  EXPECT_FALSE(s.door.chatActive);
}

}  // namespace
}  // namespace inkpost::door
