// The call's ending as a value: its cause, raised where it is found (the
// serial driver, the keys, the clock, a signal) and performed once where the
// call is run; DoorExit, which the performed ending throws and only main()
// catches; the exit statuses and the door's error numbers.
#pragma once

namespace inkpost::door {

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

// Why the call ends before the caller quits. A hang-up of the caller's line
// is the BBS's signal of a lost carrier; kSignal is SIGTERM or a hang-up of
// the sysop's terminal.
enum class EndCause {
  kCarrierLost,
  kSendStalled,
  kTimeUp,
  kIdle,
  kEjected,
  kCallerHungUp,
  kSignal,
};

// Thrown where the ending is found; EndCall (door_exit.h) performs it.
struct CallEnding {
  EndCause cause;
};

}  // namespace inkpost::door
