// The door's clock, the caller's allowance, the idle time-out and the exits.
//
// Error numbers shown by DoorErrorHandler (DoorError in door_exit.h) follow
// the BASIC run-time numbering: 6 a number too large for its field, 53 a file
// that cannot be opened, 57 a read or write that failed, 61 disk full, 62 a
// file that ends before all its lines are read, 63 a users-file record number
// below 1.
//
// Exit statuses (door_exit.h): 0 for every return to the BBS, 1 for start-up
// failures, 2 for DoorErrorHandler.
#include "door/timekeeping.h"

#include <algorithm>
#include <array>
#include <limits>

#include "common/text.h"
#include "door/call_log.h"
#include "door/colours.h"
#include "door/door_exit.h"
#include "door/output.h"
#include "door/screen_layout.h"
#include "door/serial.h"
#include "door/work_files.h"

namespace inkpost::door {

namespace {

constexpr std::int64_t kDosEpoch = 315532800;  // 1 January 1980, 00:00:00
constexpr int kDosEpochYear = 1980;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr long long kMillisPerSecond = 1000;
constexpr int kDaysPerYear = 365;
constexpr int kMarch = 3;
constexpr std::array<int, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                  181, 212, 243, 273, 304, 334};

constexpr int kIdleLimitSeconds = 240;
constexpr int kWarningMinutes = 5;
constexpr int kIdlePauseSeconds = 2;
constexpr int kReturnPauseSeconds = 1;
constexpr int kErrorPauseSeconds = 5;
// However far off the door's next act is, a wait for a key looks again after this long.
constexpr int kLongestIdleSeconds = 60;
constexpr int kWholeScreenBottom = terminal::kSecondStatusRow;
using terminal::kWindowLastRow;
constexpr std::uint8_t kYellowOnBlack = 0x0E;

using terminal::colour::kRed;
using terminal::colour::kYellow;

enum WarnState : std::int16_t { kNotArmed = 0, kArmed = 1, kGiven = 2 };

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int16_t ClampToInt16(long long value) {
  return static_cast<std::int16_t>(std::clamp<long long>(
      value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

void SendUnlessLocal(Session& s, std::string_view text) {
  if (!s.door.localMode) SerialSend(s, text);
}

std::string_view ErrorMeaning(DoorError error) {
  struct Meaning {
    DoorError error;
    std::string_view text;
  };
  static constexpr std::array<Meaning, 6> kMeanings{{
      {DoorError::kOverflow, "a number too large for its field"},
      {DoorError::kFileNotFound, "a file that cannot be opened"},
      {DoorError::kIoError, "a read or write that failed"},
      {DoorError::kDiskFull, "disk full"},
      {DoorError::kInputPastEnd, "a file that ends before all its lines were read"},
      {DoorError::kBadRecordNumber, "a users-file record number below 1"},
  }};
  for (const Meaning& m : kMeanings)
    if (m.error == error) return m.text;
  return "an unknown error";
}

}  // namespace

std::int32_t NowSeconds(Session& s) {
  const platform::DateTime t = s.machine.clock().Now();
  const int month = std::clamp(t.month, 1, 12);
  const std::int64_t y = t.year - kDosEpochYear;
  const std::int64_t leapDays = FloorDiv(y + 3, 4);
  std::int64_t dayOfYear = t.day - 1 + kDaysBeforeMonth[month - 1];
  if (t.year % 4 == 0 && month >= kMarch) ++dayOfYear;
  const std::int64_t seconds = kDosEpoch +
                               kSecondsPerDay * (kDaysPerYear * y + leapDays + dayOfYear) +
                               kSecondsPerHour * t.hour + kSecondsPerMinute * t.minute + t.second;
  // Kept to 32 bits as the door counts; only differences are used.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds));
}

namespace {

std::int32_t SecondsOf(long long elapsedMilliseconds) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(elapsedMilliseconds / kMillisPerSecond));
}

}  // namespace

std::int32_t MonotonicSeconds(Session& s) {
  return SecondsOf(s.machine.clock().ElapsedMilliseconds());
}

std::int32_t SecondsBetween(std::int32_t later, std::int32_t earlier) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                   static_cast<std::uint32_t>(earlier));
}

void CheckTimeLeft(Session& s) {
  DoorState& d = s.door;
  if (d.chatActive) return;
  if (!d.localMode && d.warnState == kNotArmed) d.warnState = kArmed;
  d.clockNow = MonotonicSeconds(s);
  const double usedMinutes =
      static_cast<double>(SecondsBetween(d.clockNow, d.callStart)) / kSecondsPerMinute;
  d.minutesLeft = ClampToInt16(common::RoundHalfEven(d.timeLimit + d.timeAdjust - usedMinutes));
  if (d.minutesLeft <= 0) {
    terminal::AnsiPrint(s, kRed);
    SendUnlessLocal(s, d.expiredText);
    terminal::LocalWrite(s, d.expiredText);
    terminal::AnsiPrint(s, kYellow);
    NoteEnding(s, "Your Time Has Expired!");
    ReturnToBBS(s);
  }
  if (d.minutesLeft <= kWarningMinutes && d.warnState == kArmed) {
    d.warnState = kGiven;
    SendUnlessLocal(s, d.warningText);
    terminal::LocalWrite(s, d.warningText);
  }
}

void TimeCredit(Session& s, Credit mode) {
  DoorState& d = s.door;
  if (mode == Credit::kStart) {
    d.creditStart = MonotonicSeconds(s);
    return;
  }
  const double credited =
      static_cast<double>(SecondsBetween(MonotonicSeconds(s), d.creditStart)) / kSecondsPerMinute;
  d.timeAdjust = ClampToInt16(common::RoundHalfEven(d.timeAdjust + credited));
  CheckTimeLeft(s);
}

void CheckInactivity(Session& s) {
  DoorState& d = s.door;
  d.clockNow = MonotonicSeconds(s);
  if (SecondsBetween(d.clockNow, d.lastActivityTime) > kIdleLimitSeconds) {
    terminal::AnsiPrint(s, kRed);
    terminal::DoorPrint(s, "\r\n\r\nNo Response In 4 Minutes!", terminal::Bell::kOn,
                        terminal::LineEnd::kOn);
    terminal::AnsiPrint(s, kYellow);
    NoteEnding(s, "No Response In 4 Minutes!");
    WaitSeconds(s, kIdlePauseSeconds);
    ReturnToBBS(s);
  }
  CheckTimeLeft(s);
}

void WaitSeconds(Session& s, int seconds) {
  s.machine.Flush();
  const std::int32_t start = MonotonicSeconds(s);
  for (;;) {
    const long long elapsed = s.machine.clock().ElapsedMilliseconds();
    const std::int32_t passed = SecondsBetween(SecondsOf(elapsed), start);
    if (passed >= seconds) return;
    // One sleep to the second on which the wait ends.
    s.machine.Sleep(
        static_cast<int>((seconds - passed) * kMillisPerSecond - elapsed % kMillisPerSecond));
  }
}

int IdleMilliseconds(Session& s) {
  const DoorState& d = s.door;
  const long long elapsed = s.machine.clock().ElapsedMilliseconds();
  const std::int32_t now = SecondsOf(elapsed);
  std::int32_t due = kLongestIdleSeconds;
  // Only moments still ahead count: one already past was acted on by its own check.
  auto consider = [&due](std::int32_t secondsAhead) {
    if (secondsAhead > 0) due = std::min(due, secondsAhead);
  };
  if (d.statusNormal && d.statusClockStarted) {
    consider(SecondsBetween(d.statusClockTime, now) + kStatusClockRefreshSeconds);
  }
  consider(SecondsBetween(d.lastActivityTime, now) + kIdleLimitSeconds + 1);
  if (!d.chatActive) {
    // The next second on which the minutes left change (a warning or the end).
    const std::int32_t used = SecondsBetween(now, d.callStart);
    auto minutesLeft = [&d](std::int32_t usedSeconds) {
      return common::RoundHalfEven(d.timeLimit + d.timeAdjust -
                                   static_cast<double>(usedSeconds) / kSecondsPerMinute);
    };
    const long long left = minutesLeft(used);
    for (std::int32_t ahead = 1; ahead <= kSecondsPerMinute + 1; ++ahead) {
      if (minutesLeft(used + ahead) != left) {
        consider(ahead);
        break;
      }
    }
  }
  return static_cast<int>(due * kMillisPerSecond - elapsed % kMillisPerSecond);
}

void EndProgram(Session& s, int status) {
  terminal::DeleteWorkFiles(s);
  if (s.serial.open) SerialClose(s);
  s.machine.video().SetWindow(0, kWholeScreenBottom);
  s.machine.Flush();
  const std::string why = s.ending.empty() ? "quit" : s.ending;
  LogEvent(s, "call end: " + why + ", status " + std::to_string(status));
  if (!s.ending.empty()) s.machine.ReportEnding(s.ending);
  throw DoorExit{status};
}

void NoteEnding(Session& s, std::string_view why) {
  if (s.ending.empty()) s.ending = why;
}

void TellCallerCannotStart(Session& s) {
  // Before the drop file is read every BBS of today has the caller on COM1;
  // after it, the file's port, and nobody on a local call.
  const int portIndex = s.door.dropFileName.empty() ? 0 : s.door.comPort - 1;
  if (portIndex < 0 || s.serial.open) return;
  s.machine.TellCaller(portIndex, "\r\nInkpost cannot start now. The sysop has been told.\r\n");
}

void ReturnToBBS(Session& s) {
  terminal::AnsiPrint(s, kYellow);
  const std::string text = "\r\n\r\nReturning to " + s.door.doorBbsName + ".\r\n";
  SendUnlessLocal(s, text);
  s.machine.console().SetAttribute(kYellowOnBlack);
  terminal::LocalWrite(s, text);
  WaitSeconds(s, kReturnPauseSeconds);
  EndProgram(s, exit_status::kReturnedToBbs);
}

void LostCarrier(Session& s) {
  NoteEnding(s, "Lost Carrier!");
  terminal::LocalWrite(s, "\r\n\r\nLost Carrier!\r\n\r\n");
  s.door.localMode = true;
  ReturnToBBS(s);
}

void EndOnSignal(Session& s, SignalCause cause) {
  if (cause == SignalCause::kCallerHungUp) LostCarrier(s);
  NoteEnding(s, "ended by a signal (SIGTERM, or a hang-up of the sysop's terminal)");
  EndProgram(s, exit_status::kReturnedToBbs);
}

void DoorErrorHandler(Session& s, DoorError error) {
  platform::Video& video = s.machine.video();
  video.ScrollUp(0, 0, kWindowLastRow, platform::Video::kColumns - 1, 0,
                 platform::Video::kDefaultAttribute);
  video.SetCursor(0, 0);
  const std::string message =
      "Error in Module KOVDOOR. Error # = " + common::DecimalText(NumberOf(error));
  NoteEnding(s, message + " (" + std::string(ErrorMeaning(error)) + ")");
  terminal::LocalWrite(s, "\r\n\r\n" + message + "\r\n\r\n");
  // A damaged drop file ends the door before its port is open.
  if (!s.serial.open) TellCallerCannotStart(s);
  WaitSeconds(s, kErrorPauseSeconds);
  EndProgram(s, exit_status::kDoorError);
}

}  // namespace inkpost::door
