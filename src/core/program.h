// The program state of the main menu: the current conference and its record,
// the menu form and the no-charge switch. One instance per run, beside the
// Session.
#pragma once

#include <cstdint>

#include "door/session.h"
#include "records/conference_record.h"

namespace inkpost::core {

struct Program {
  explicit Program(door::Session& s) : session(s) {}

  door::Session& session;
  std::int16_t currentConference = 0;
  records::ConferenceRecord conference;
  bool expertMode = false;
  bool noChargeMode = false;
  std::int16_t editorMode = 0;
};

// Start-up through the main menu; ends only by throwing door::DoorExit.
[[noreturn]] void RunDoor(Program& p);

// The steps of start-up after the door session is set up, then the menu.
[[noreturn]] void EnterMainMenu(Program& p);
void ConferenceLoad(Program& p);
void ShowStatusLines(Program& p);
void DrawMainMenu(Program& p);

}  // namespace inkpost::core
