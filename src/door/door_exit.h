// "Ends the program": the orderly exits, the failure handler, and DoorExit,
// which they throw and only main() catches, returning its status to the BBS.
#pragma once

#include <string_view>

namespace inkpost::door {

struct Session;

namespace exit_status {
constexpr int kReturnedToBbs = 0;  // quit, time up, idle, eject, carrier lost
constexpr int kStartupFailed = 1;  // DOOR.CNF, drop files, port
constexpr int kDoorError = 2;      // DoorErrorHandler
}  // namespace exit_status

struct DoorExit {
  int status;
};

// The error numbers DoorErrorHandler shows: the door's own, not DOS codes
// (its 6 is not DOS's invalid handle).
enum class DoorError : int {
  kOverflow = 6,          // a number too large for its field
  kFileNotFound = 53,     // a file that cannot be opened
  kIoError = 57,          // a read or write that failed
  kDiskFull = 61,         // a write that found the disk full
  kInputPastEnd = 62,     // a file ends before all its lines are read
  kBadRecordNumber = 63,  // a users-file record number below 1
};
constexpr int NumberOf(DoorError e) { return static_cast<int>(e); }

// The exits: each throws DoorExit.
[[noreturn]] void ReturnToBBS(Session& s);
[[noreturn]] void LostCarrier(Session& s);
[[noreturn]] void DoorErrorHandler(Session& s, DoorError error);
// The BBS ends the door with a signal: a hang-up of the caller's line is a
// lost carrier; SIGTERM, or a hang-up of the sysop's terminal, ends the
// call there with status 0 too.
enum class SignalCause { kCallerHungUp, kOther };
[[noreturn]] void EndOnSignal(Session& s, SignalCause cause);
// Closes the port if it is open, gives the text window back the whole screen,
// brings both screens up to date and ends the program with the status.
// The call log and the machine learn why: s.ending, or a quit when it is empty.
[[noreturn]] void EndProgram(Session& s, int status);
// Records why the door is about to end, unless an earlier cause is recorded.
void NoteEnding(Session& s, std::string_view why);
// A door that cannot start has no port open: a caller on a line the
// settings name (not a modem's) is told so in one plain line, no detail.
void TellCallerCannotStart(Session& s);

}  // namespace inkpost::door
