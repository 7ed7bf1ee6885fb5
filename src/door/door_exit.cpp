// The orderly exits and the failure handler.
//
// Error numbers shown by DoorErrorHandler follow the BASIC run-time
// numbering: 6 a number too large for its field, 53 a file that cannot be
// opened, 57 a read or write that failed, 61 disk full, 62 a file that ends
// before all its lines are read, 63 a users-file record number below 1.
//
// Exit statuses: 0 for every return to the BBS, 1 for start-up failures, 2
// for DoorErrorHandler.
#include "door/door_exit.h"

#include <array>
#include <cstdint>
#include <string>

#include "common/text.h"
#include "door/call_log.h"
#include "door/colours.h"
#include "door/output.h"
#include "door/screen_layout.h"
#include "door/serial.h"
#include "door/session.h"
#include "door/timekeeping.h"
#include "door/work_files.h"

namespace inkpost::door {

namespace {

constexpr int kReturnPauseSeconds = 1;
constexpr int kErrorPauseSeconds = 5;
constexpr int kWholeScreenBottom = terminal::kSecondStatusRow;
using terminal::kWindowLastRow;
constexpr std::uint8_t kYellowOnBlack = 0x0E;
using terminal::colour::kYellow;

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
  // after it, the file's port. A local call's COM1 is told only when the
  // settings name its line: a BBS that wrote "local" may still have the
  // caller there.
  const bool local = !s.door.dropFileName.empty() && s.door.comPort < 1;
  const int portIndex = s.door.dropFileName.empty() || local ? 0 : s.door.comPort - 1;
  if (local && !s.machine.LineGiven(portIndex)) return;
  // A failure after the port opened (the working files' lock): what the
  // door sent goes first.
  if (s.serial.open) s.machine.Flush();
  s.machine.TellCaller(portIndex, "\r\nInkpost cannot start now. The sysop has been told.\r\n");
}

void ReturnToBBS(Session& s) {
  terminal::AnsiPrint(s, kYellow);
  const std::string text = "\r\n\r\nReturning to " + s.door.doorBbsName + ".\r\n";
  if (!s.door.localMode) SerialSend(s, text);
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
