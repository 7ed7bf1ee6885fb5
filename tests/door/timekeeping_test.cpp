#include "door/timekeeping.h"

#include <gtest/gtest.h>

#include "door/door_exit.h"
#include "door/keys.h"
#include "door/serial.h"
#include "door/time_limits.h"
#include "support/door_session_fixture.h"

namespace inkpost::door {
namespace {

constexpr char kExpired[] = "\r\n\r\nYour Time Has Expired!\r\n";
constexpr char kWarning[] = "\r\nYou Have Less Than 5 Minutes Left!\r\n\r\n";
constexpr char kReturning[] = "\r\n\r\nReturning to Test BBS.\r\n";

class TimeTest : public testing::DoorSessionTest {
 protected:
  TimeTest() {
    s.door.doorBbsName = "Test BBS";
    s.door.expiredText = kExpired;
    s.door.warningText = kWarning;
    s.door.localMode = true;
    Start({1994, 3, 15, 10, 0, 0}, 60);
  }
  void Start(platform::DateTime when, int limit) {
    machine.clock_.Set(when);
    s.door.callStart = MonotonicSeconds(s);
    s.door.timeLimit = static_cast<std::int16_t>(limit);
  }
  void Advance(double seconds) {
    machine.clock_.AdvanceMilliseconds(static_cast<long long>(seconds * 1000));
  }
};

TEST_F(TimeTest, NowSecondsCountsFromNineteenSeventyInLocalTime) {
  const struct {
    platform::DateTime when;
    std::int32_t seconds;
  } kCases[] = {
      {{1980, 1, 1, 0, 0, 0}, 315532800},      {{1994, 3, 15, 10, 0, 0}, 763725600},
      {{1999, 12, 31, 23, 59, 59}, 946684799}, {{2024, 2, 29, 12, 0, 0}, 1709208000},
      {{2024, 3, 1, 0, 0, 0}, 1709251200},     {{2038, 1, 19, 3, 14, 7}, 2147483647},
  };
  for (const auto& c : kCases) {
    machine.clock_.Set(c.when);
    EXPECT_EQ(NowSeconds(s), c.seconds) << c.when.year << "-" << c.when.month << "-" << c.when.day;
  }
}

TEST_F(TimeTest, MinutesLeftRoundsHalvesToEven) {
  const struct {
    int secondsUsed;
    int minutesLeft;
  } kCases[] = {{0, 60}, {30, 60}, {90, 58}, {150, 58}, {210, 56}, {3569, 1}};
  for (const auto& c : kCases) {
    Start({1994, 3, 15, 10, 0, 0}, 60);
    Advance(c.secondsUsed);
    CheckTimeLeft(s);
    EXPECT_EQ(s.door.minutesLeft, c.minutesLeft) << c.secondsUsed << " s used";
  }
}

TEST_F(TimeTest, TimeCountsOnAcrossMidnightYearEndLeapDayAndTheClockWrapIn2038) {
  const platform::DateTime kStarts[] = {{1994, 3, 15, 23, 50, 0},
                                        {1999, 12, 31, 23, 50, 0},
                                        {2024, 2, 28, 23, 50, 0},
                                        {2024, 2, 29, 23, 50, 0},
                                        {2038, 1, 19, 3, 0, 0}};
  for (const auto& start : kStarts) {
    Start(start, 60);
    Advance(20 * 60);
    CheckTimeLeft(s);
    EXPECT_EQ(s.door.minutesLeft, 40) << start.year << "-" << start.month << "-" << start.day;
  }
}

TEST_F(TimeTest, NoTimeLeftEndsTheCallWithTheExpiredText) {
  ConnectCaller();
  Start({1994, 3, 15, 10, 0, 0}, 0);
  EXPECT_EQ(ExitStatus([&] { CheckTimeLeft(s); }), exit_status::kReturnedToBbs);
  EXPECT_EQ(sent(), std::string(kExpired) + kReturning);
  EXPECT_NE(Screen().find("Your Time Has Expired!"), std::string::npos);
}

TEST_F(TimeTest, ExpiredTextIsColouredForAnAnsiCaller) {
  ConnectCaller();
  s.door.graphicsMode = true;
  Start({1994, 3, 15, 10, 0, 0}, 0);
  ExitStatus([&] { CheckTimeLeft(s); });
  EXPECT_EQ(sent(),
            std::string("\x1b[0;1;31m") + kExpired + "\x1b[0;1;33m\x1b[0;1;33m" + kReturning);
}

TEST_F(TimeTest, WarningComesOnceForARemoteCallerEvenWhenTimeIsAdded) {
  ConnectCaller();
  Start({1994, 3, 15, 10, 0, 0}, 5);
  CheckTimeLeft(s);
  EXPECT_EQ(sent(), kWarning);
  EXPECT_EQ(s.door.warnState, 2);
  s.door.timeAdjust = 30;
  CheckTimeLeft(s);
  s.door.timeAdjust = 0;
  CheckTimeLeft(s);
  EXPECT_EQ(sent(), kWarning);
}

TEST_F(TimeTest, LocalCallNeverGetsTheWarning) {
  Start({1994, 3, 15, 10, 0, 0}, 5);
  CheckTimeLeft(s);
  Advance(120);
  CheckTimeLeft(s);
  EXPECT_EQ(s.door.warnState, 0);
  EXPECT_EQ(Screen().find("Less Than 5"), std::string::npos);
}

TEST_F(TimeTest, ChatSuspendsTheTimeLimit) {
  Start({1994, 3, 15, 10, 0, 0}, 0);
  s.door.chatActive = true;
  CheckTimeLeft(s);
  Advance(600);
  CheckTimeLeft(s);
  EXPECT_EQ(s.door.minutesLeft, 0);  // not recomputed either
}

TEST_F(TimeTest, CreditRoundsTheNewSumHalfToEven) {
  const struct {
    int adjustBefore;
    int creditSeconds;
    int adjustAfter;
  } kCases[] = {{0, 630, 10}, {0, 690, 12}, {5, 630, 16}, {0, 29, 0}, {-5, 90, -4}};
  for (const auto& c : kCases) {
    Start({1994, 3, 15, 10, 0, 0}, 60);
    s.door.timeAdjust = static_cast<std::int16_t>(c.adjustBefore);
    TimeCredit(s, Credit::kStart);
    Advance(c.creditSeconds);
    TimeCredit(s, Credit::kCredit);
    EXPECT_EQ(s.door.timeAdjust, c.adjustAfter) << c.adjustBefore << " + " << c.creditSeconds;
  }
}

TEST_F(TimeTest, IdleForExactly240SecondsIsAcceptedAnd241EndsTheCall) {
  s.door.lastActivityTime = MonotonicSeconds(s);
  Advance(240);
  CheckInactivity(s);
  EXPECT_EQ(s.door.clockNow, MonotonicSeconds(s));
  Advance(1);
  EXPECT_EQ(ExitStatus([&] { CheckInactivity(s); }), exit_status::kReturnedToBbs);
  EXPECT_NE(Screen().find("No Response In 4 Minutes!"), std::string::npos);
  EXPECT_NE(Screen().find("Returning to Test BBS."), std::string::npos);
}

TEST_F(TimeTest, IdleCallerIsToldWithABellThenReturned) {
  ConnectCaller();
  s.door.lastActivityTime = MonotonicSeconds(s);
  Advance(241);
  const double before = ElapsedSeconds();
  ExitStatus([&] { CheckInactivity(s); });
  EXPECT_EQ(sent(), std::string("\r\n\r\nNo Response In 4 Minutes!\r\n\x07") + kReturning);
  EXPECT_NEAR(ElapsedSeconds() - before, 3, 0.1);  // 2 s, then 1 s before the exit
}

TEST_F(TimeTest, WaitSecondsSleepsUntilTheClockHasMoved) {
  WaitSeconds(s, 5);
  EXPECT_NEAR(ElapsedSeconds(), 5, 0.06);
  WaitSeconds(s, 0);
  EXPECT_NEAR(ElapsedSeconds(), 5, 0.06);
}

// A clock that is set back an hour once, during the wait, as at the end of summer time.
class SetBackMachine : public platform::FakeMachine {
 public:
  using FakeMachine::FakeMachine;
  platform::Clock& clock() override { return setBack_; }

 private:
  struct SetBackClock : platform::Clock {
    explicit SetBackClock(platform::FakeClock& c) : real(c) {}
    platform::DateTime Now() override { return real.Now(); }
    long long ElapsedMilliseconds() override {
      if (++calls == 3) real.StepLocal(-3600 * 1000LL);
      return real.ElapsedMilliseconds();
    }
    platform::FakeClock& real;
    int calls = 0;
  } setBack_{clock_};
};

TEST(WaitSecondsTest, ClockSetBackDuringTheWaitDoesNotStretchIt) {
  testing::TempDir dir;
  SetBackMachine machine(dir.path());
  Session s(machine);
  const long long before = machine.clock_.elapsedMillis();
  WaitSeconds(s, 2);
  EXPECT_NEAR(machine.clock_.elapsedMillis() - before, 2000, 60);
}

TEST_F(TimeTest, ReturnToBbsSaysGoodbyeClosesAndGivesTheScreenBack) {
  ConnectCaller();
  machine.video().SetWindow(0, 22);
  machine.console().SetAttribute(0x1F);  // bright white on blue
  EXPECT_EQ(ExitStatus([&] { ReturnToBBS(s); }), exit_status::kReturnedToBbs);
  EXPECT_EQ(sent(), kReturning);
  EXPECT_EQ(Row(2), "Returning to Test BBS.");
  EXPECT_EQ(machine.video().At(2, 0).attr, 0x0E);  // yellow on black
  EXPECT_EQ(machine.video().cursorRow(), 3);
  EXPECT_EQ(machine.video().windowTop(), 0);
  EXPECT_EQ(machine.video().windowBottom(), 24);
  EXPECT_NEAR(ElapsedSeconds(), 1, 0.06);
}

TEST_F(TimeTest, LostCarrierTellsOnlyTheSysop) {
  ConnectCaller();
  machine.line_.carrier = false;
  EXPECT_EQ(ExitStatus([&] { LostCarrier(s); }), exit_status::kReturnedToBbs);
  EXPECT_EQ(sent(), "");
  EXPECT_TRUE(s.door.localMode);
  const std::string screen = Screen();
  EXPECT_LT(screen.find("Lost Carrier!"), screen.find("Returning to Test BBS."));
}

TEST_F(TimeTest, CarrierLostWhileSayingGoodbyeEndsLikeALostCarrier) {
  ConnectCaller();
  machine.line_.carrier = false;
  EXPECT_EQ(ExitStatus([&] { ReturnToBBS(s); }), exit_status::kReturnedToBbs);
  EXPECT_NE(Screen().find("Lost Carrier!"), std::string::npos);
}

// An ending is raised where it is found with nothing shown, and performed
// where the call catches it: red text, bell, yellow, the goodbye, in order.
TEST_F(TimeTest, EachEndingIsShownOnlyWhereTheCallPerformsIt) {
  const std::string red = "\x1b[0;1;31m", yellow = "\x1b[0;1;33m";
  const struct {
    EndCause cause;
    std::string caller;
    std::string local;
  } kCases[] = {
      {EndCause::kTimeUp, red + kExpired + yellow + yellow + kReturning, "Your Time Has Expired!"},
      {EndCause::kIdle,
       red + "\r\n\r\nNo Response In 4 Minutes!\r\n\a" + yellow + yellow + kReturning,
       "No Response In 4 Minutes!"},
      {EndCause::kEjected, red + "\r\n\r\nReturning You To The BBS\r\n\a" + yellow + kReturning,
       "Returning You To The BBS"},
  };
  for (const auto& c : kCases) {
    testing::TempDir dir;
    platform::FakeMachine m(dir.path());
    Session session(m);
    session.door.doorBbsName = "Test BBS";
    session.door.expiredText = kExpired;
    session.door.graphicsMode = true;
    ASSERT_EQ(SerialOpen(session, 0, 2400, 0, 0), 0);
    EXPECT_EQ(ExitStatus(session, [&] { throw CallEnding{c.cause}; }), exit_status::kReturnedToBbs);
    EXPECT_EQ(m.line_.sent, c.caller) << c.local;
    const std::string screen = m.video().RowText(2) + m.video().RowText(3) + m.video().RowText(4) +
                               m.video().RowText(5) + m.video().RowText(6);
    EXPECT_LT(screen.find(c.local), screen.find("Returning to Test BBS.")) << c.local;
  }
  // Found by the check, the time up is raised with nothing shown yet.
  ConnectCaller();
  Advance(60 * 60);
  EXPECT_THROW(CheckTimeLeft(s), CallEnding);
  EXPECT_EQ(sent(), "");
}

TEST_F(TimeTest, ASignalEndsTheCallAsItsCauseSays) {
  const struct {
    SignalCause cause;
    std::string ending;
    bool lostCarrierShown;
  } kCases[] = {
      {SignalCause::kCallerHungUp, "Lost Carrier!", true},
      {SignalCause::kOther, "ended by a signal (SIGTERM, or a hang-up of the sysop's terminal)",
       false},
  };
  for (const auto& c : kCases) {
    testing::TempDir dir;
    platform::FakeMachine m(dir.path());
    Session session(m);
    session.door.doorBbsName = "Test BBS";
    int status = -1;
    try {
      EndOnSignal(session, c.cause);
    } catch (const DoorExit& e) {
      status = e.status;
    }
    EXPECT_EQ(status, exit_status::kReturnedToBbs) << c.ending;
    ASSERT_FALSE(m.journal_.lines.empty());
    EXPECT_NE(m.journal_.lines.back().find("call end: " + c.ending + ", status 0"),
              std::string::npos)
        << m.journal_.lines.back();
    EXPECT_EQ(m.endings, std::vector<std::string>{c.ending});
    EXPECT_EQ(m.video().RowText(2).find("Lost Carrier!") != std::string::npos, c.lostCarrierShown);
  }
}

TEST_F(TimeTest, ErrorHandlerShowsTheNumberLocallyWaitsAndEnds) {
  ConnectCaller();
  machine.console().Write("old text");
  EXPECT_EQ(ExitStatus([&] { DoorErrorHandler(s, DoorError::kIoError); }), exit_status::kDoorError);
  EXPECT_EQ(sent(), "");
  EXPECT_EQ(Row(2), "Error in Module KOVDOOR. Error # =  57");
  EXPECT_EQ(Screen().find("old text"), std::string::npos);
  EXPECT_NEAR(ElapsedSeconds(), 5, 0.06);
}

}  // namespace
}  // namespace inkpost::door
