#include <algorithm>
#include <string>
#include <vector>

#include "builder/rebuild_journal.h"
#include "common/text.h"
#include "core/program.h"
#include "door/call_log.h"
#include "door/colours.h"
#include "door/command_line.h"
#include "door/door_exit.h"
#include "door/output.h"
#include "door/startup.h"
#include "door/timekeeping.h"
#include "door/work_files.h"

namespace inkpost::core {

namespace {
constexpr std::string_view kDoorConfigName = "DOOR.CNF";

// The sysop must learn that two doors run on one node number: a BBS set up
// that way gives its callers each other's files on any door but this one.
// Without any lock no name is safe from another door: the call ends.
void ClaimWorkFiles(door::Session& s) {
  std::string problem;
  // A lock file that is there before the claim is one a killed door left.
  const bool lockLeft =
      s.machine.files().Exists(terminal::NodeWorkFile(s, terminal::kWorkFilesLockName));
  const terminal::WorkFilesClaim claim = terminal::ClaimWorkFiles(s, problem);
  if (claim == terminal::WorkFilesClaim::kNotHeld) {
    constexpr std::string_view kMessage = "Could Not Lock Working Files";
    door::NoteEnding(s,
                     std::string(kMessage) + ": " +
                         (problem.empty() ? "every name of this node number is in use" : problem));
    terminal::LocalWrite(s, kMessage);
    door::TellCallerCannotStart(s);
    door::EndProgram(s, door::exit_status::kStartupFailed);
  }
  const std::vector<std::string> stale = claim == terminal::WorkFilesClaim::kNodeNames && lockLeft
                                             ? terminal::RemoveStaleWorkFiles(s)
                                             : std::vector<std::string>();
  if (!stale.empty()) {
    std::string names;
    for (const std::string& name : stale) names += (names.empty() ? "" : ", ") + name;
    door::LogEvent(s, "stale working files removed (a door before this one was killed): " + names);
  }
  if (claim == terminal::WorkFilesClaim::kOwnNames) {
    door::LogEvent(s, (problem.empty() ? "another door holds this node's working files"
                                       : "cannot lock " + problem) +
                          "; this call uses " + terminal::NodeWorkFile(s, "headline.txt") + ", " +
                          terminal::NodeWorkFile(s, "Msg.Txt") + ", " +
                          terminal::NodeWorkFile(s, "show.ans") + " and " +
                          terminal::NodeWorkFile(s, "show.asc"));
  }
}

// The board's own name, when nothing the BBS gave names the BBS.
void NameTheBbs(door::Session& s) {
  if (!s.bbsNameMissing) return;
  const std::string name =
      common::TrimTrailingBlanks(records::ReadBoardRecord(s.machine.files()).bbsName);
  const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= ' ' && byte != 0x7F;
  });
  if (!common::IsBlank(name) && printable)
    s.door.doorBbsName = name.substr(name.find_first_not_of(' '));
}

}  // namespace

void RunDoor(Program& p) {
  door::Session& s = p.session;
  p.noChargeMode = door::HasNoChargeSwitch(s.commandLine);
  door::ReadDoorConfig(s, kDoorConfigName);
  door::DoorStartup(s);
  ClaimWorkFiles(s);
  NameTheBbs(s);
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
    if (records::ConferenceAvailable(p.conference)) {
      builder::MendInterruptedRebuild(s, p.conference);
      return;
    }
    s.machine.speaker().Beep();
    terminal::NewLines(s, 2);
    terminal::DoorPrint(s, "Conference not available", terminal::Bell::kOn, terminal::LineEnd::kOn);
    door::WaitSeconds(s, 2);
    // Conference 0 itself missing would repeat forever: give the caller back instead.
    if (p.currentConference == 0) {
      const std::string config(records::kConfigReadName);
      door::NoteEnding(s,
                       terminal::FileMissing(s, config) != 0
                           ? "Conference not available: " + s.machine.files().HostNameOf(config) +
                                 " is missing (make it with: inkpost-setup create)"
                           : "Conference not available: conference 0 of QUARV.CNF " +
                                 std::string(records::ConferenceUnavailable(p.conference)));
      door::ReturnToBBS(s);
    }
    p.currentConference = 0;
  }
}

}  // namespace inkpost::core
