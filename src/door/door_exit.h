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

}  // namespace inkpost::door
