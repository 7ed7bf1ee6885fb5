#include "door/startup.h"

#include "common/text.h"
#include "core/program.h"
#include "door/command_line.h"
#include "door/timekeeping.h"
#include "terminal/colours.h"
#include "terminal/output.h"

namespace inkpost::core {

namespace {
constexpr std::string_view kDoorConfigName = "DOOR.CNF";
}  // namespace

void RunDoor(Program& p) {
  door::Session& s = p.session;
  p.noChargeMode = door::HasNoChargeSwitch(s.commandLine);
  door::ReadDoorConfig(s, kDoorConfigName);
  door::DoorStartup(s);
  p.expertMode = true;
  door::CheckTimeLeft(s);
  terminal::AnsiPrint(s, terminal::colour::kGrey);
  p.currentConference = 0;
  ConferenceLoad(p);
  EnterMainMenu(p);
}

void ConferenceLoad(Program& p) {
  door::Session& s = p.session;
  for (;;) {
    if (p.noChargeMode) door::TimeCredit(s, door::Credit::kStart);
    p.conference = records::LoadConference(s.machine.files(), p.currentConference);
    if (records::ConferenceAvailable(p.conference)) return;
    s.machine.speaker().Beep();
    terminal::NewLines(s, 2);
    terminal::DoorPrint(s, "Conference not available", terminal::Bell::kOn, terminal::LineEnd::kOn);
    door::WaitSeconds(s, 2);
    // Conference 0 itself missing would repeat forever: give the caller back instead.
    if (p.currentConference == 0) {
      door::NoteEnding(s, "Conference not available: conference 0 of QUARV.CNF has no name");
      door::ReturnToBBS(s);
    }
    p.currentConference = 0;
  }
}

}  // namespace inkpost::core
