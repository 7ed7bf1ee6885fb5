#include "door/startup.h"

#include "common/text.h"
#include "core/program.h"
#include "door/call_log.h"
#include "door/command_line.h"
#include "door/timekeeping.h"
#include "terminal/colours.h"
#include "terminal/output.h"
#include "terminal/work_files.h"

namespace inkpost::core {

namespace {
constexpr std::string_view kDoorConfigName = "DOOR.CNF";

// The sysop must learn that two doors run on one node number: a BBS set up
// that way gives its callers each other's files on any door but this one.
void ClaimWorkFiles(door::Session& s) {
  const terminal::WorkFilesClaim claim = terminal::ClaimWorkFiles(s);
  if (claim == terminal::WorkFilesClaim::kOwnNames) {
    door::LogEvent(s, "another door holds this node's working files; this call uses " +
                          terminal::NodeWorkFile(s, "headline.txt") + ", " +
                          terminal::NodeWorkFile(s, "Msg.Txt") + ", " +
                          terminal::NodeWorkFile(s, "show.ans") + " and " +
                          terminal::NodeWorkFile(s, "show.asc"));
  } else if (claim == terminal::WorkFilesClaim::kNotHeld) {
    door::LogEvent(s, "cannot lock " + terminal::NodeWorkFile(s, terminal::kWorkFilesLockName) +
                          "; another door on this node number may share its working files");
  }
}

}  // namespace

void RunDoor(Program& p) {
  door::Session& s = p.session;
  p.noChargeMode = door::HasNoChargeSwitch(s.commandLine);
  door::ReadDoorConfig(s, kDoorConfigName);
  door::DoorStartup(s);
  ClaimWorkFiles(s);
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
