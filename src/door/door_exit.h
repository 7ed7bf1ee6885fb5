// "Ends the program": thrown by the orderly exits and the failure handler,
// caught only by main(), which returns its status to the BBS.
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

}  // namespace inkpost::door
