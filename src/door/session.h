// The session: one object that owns the door's state for one run and gives
// every operation the machine it runs on. No operation keeps state elsewhere.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "door/door_state.h"
#include "door/page_state.h"
#include "door/serial_state.h"
#include "platform/machine.h"

namespace inkpost::door {

struct Session {
  explicit Session(platform::Machine& m) : machine(m) {}

  platform::Machine& machine;
  DoorState door;
  terminal::PageState page;
  SerialState serial;
  // The command line as the BBS gave it (for the "/NC" switch).
  std::string commandLine;
  // This node's working files that this run has made; every ending deletes them.
  std::vector<std::string> workFiles;
  // Why the door is ending, when it is not the caller's own quit: the first
  // cause found, for the call log and the sysop's standard error.
  std::string ending;
  // From the command line: the drop files' directory in place of DOOR.CNF
  // line 1 (a DOS name), and the node number in place of the drop file's.
  std::optional<std::string> dropFileDirOption;
  std::optional<std::int16_t> nodeOption;
  // The drop file (a DOS name: a bare name is in the drop directory), the
  // sysop's name and the BBS name, in place of those the files give.
  std::optional<std::string> dropFileOption;
  std::optional<std::string> sysopOption;
  std::optional<std::string> bbsNameOption;
  // The BBS's own figures for the call, in place of the drop file's: the
  // lines of a page, the minutes left; and the minutes a caller may stay
  // idle at the main menu (unset: no limit there but the door's own).
  std::optional<std::int16_t> pageLengthOption;
  std::optional<std::int16_t> timeLeftOption;
  std::optional<std::int16_t> menuIdleOption;
  // Nothing at start-up named the BBS: the board's own name stands, if it has one.
  bool bbsNameMissing = false;
  // What start-up found: DOOR.CNF and the BBS configuration file are optional
  // for a BBS of today.
  bool doorConfigRead = false;
  bool bbsConfigRead = false;
  // Callers below this security level read the news but do not change it;
  // unset, every caller may.
  std::optional<std::int16_t> editLevel;
  // The names of the node's working files this door holds for the call
  // (terminal/work_files.h): "" for the node's own, a letter for a second
  // door on the same node number; the lock is held until the door ends.
  std::string workFileSuffix;
  std::unique_ptr<platform::Lock> workFilesLock;
};

}  // namespace inkpost::door
