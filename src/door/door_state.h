// The facts of the call, the time accounting, and the chat and status-line
// state of the door: one instance per run, owned by the Session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace inkpost::door {

struct DoorState {
  // DOOR.CNF
  std::string dropFileDir;
  std::string doorBbsName;
  bool pcboardMode = false;
  // DOOR.CNF, drop files, BBS files and the users file, as named when read:
  // the door writes none of them.
  std::vector<std::string> filesRead;
  // BBS configuration and drop files
  std::string bbsSysopName;
  std::string userDataPath;
  std::int16_t nodeNumber = 0;
  std::int16_t comPort = 0;
  std::int32_t callerBaud = 0;
  std::int32_t portBaud = 0;
  bool pageBell = false;
  std::string fullName;
  std::string city;
  std::string homePhone;
  std::string businessPhone;
  std::string password;
  std::int16_t securityLevel = 0;
  std::int32_t timesOn = 0;
  std::string lastCallDate;
  std::int16_t timeLimit = 0;
  bool graphicsMode = false;
  std::int16_t pageLength = 0;
  bool callerExpert = false;
  std::string expirationDate;
  std::int32_t userRecord = 0;
  std::int32_t uploads = 0;
  std::int32_t downloads = 0;
  bool localMode = false;
  // Beyond the fields above, from the drop files of today and the long
  // DOOR.SYS: the file the call came from, the caller's descriptor that a
  // DOOR32.SYS hands over (-1: none), and the names a drop file gives, used
  // only when nothing better names the sysop or the BBS.
  std::string dropFileName;
  std::int32_t callerHandle = -1;
  std::string dropFileSysopName;
  std::string dropFileBbsName;

  // Time accounting
  std::int16_t timeAdjust = 0;
  std::int16_t minutesLeft = 0;
  std::int32_t callStart = 0;
  std::int32_t clockNow = 0;
  std::int32_t creditStart = 0;
  std::int16_t warnState = 0;
  std::int32_t lastActivityTime = 0;
  std::string expiredText;
  std::string warningText;

  // Chat
  bool chatActive = false;

  // Status line
  bool statusNormal = false;
  std::string startTimeText;
  bool statusClockStarted = false;
  std::int32_t statusClockTime = 0;
};

}  // namespace inkpost::door
