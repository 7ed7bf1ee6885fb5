#include "core/commands.h"

#include <string>

#include "builder/rebuild.h"
#include "common/file_ops.h"
#include "common/text.h"
#include "door/call_log.h"
#include "door/colours.h"
#include "door/door_exit.h"
#include "door/edit_level.h"
#include "door/input.h"
#include "door/keys.h"
#include "door/output.h"
#include "door/sysop_chat.h"
#include "door/time_limits.h"
#include "door/timekeeping.h"
#include "door/work_files.h"
#include "news/call_store.h"
#include "news/edit_news.h"
#include "records/record_update.h"
#include "web/web_site.h"

namespace inkpost::core {

namespace {

using terminal::colour::kCyan;
constexpr int kFailurePauseSeconds = 2;

constexpr std::string_view kHelpLines[] = {
    "[A] Add a new message to the current conference",
    "[E] Edit/delete messages - displays message headers for selection",
    "[C] Change to another conference. Must be pre-intialized by Quarv 3.0",
    "[P] Page the sysop if available",
    "[X] Toggle between Expert and Non-expert display",
    "[H] Displays this HELP screen",
    "[R] Rebuilds ansi/ascii files current conference only",
    "[S] Select type of output display (ie, Newspaper, Banner)",
    "[D] Display ansi or ascii files",
    "[Q] Quit Inkpost and return to bulletin board",
    "[U] Update ansi display colors",
};

// What a command does to the news, for the edit level: reading is for every caller.
enum class Changes { kNothing, kNews };

struct MenuCommand {
  int key;
  void (*run)(Program&);
  Changes changes = Changes::kNothing;
  std::string_view logName = "";
};

constexpr MenuCommand kCommands[] = {
    {'A', AddMessage, Changes::kNews, "add"},
    {'E', EditMessages},
    {'C', ChangeConference},
    {'D', DisplayBulletin},
    {'H', HelpScreen},
    {'P', PageTheSysop},
    {'Q', QuitToBbs},
    {'R', RebuildFiles, Changes::kNews, "rebuild"},
    {'S', ChooseOutputStyle, Changes::kNews, "style"},
    {'U', UpdateColours, Changes::kNews, "colours"},
    {'X', SwitchExpertMode},
};

// The board's web files follow its bulletins when the sysop set a web
// directory. What fails there goes to the call log; the caller, who cannot
// mend it, is not held up.
void RefreshWebFiles(Program& p) {
  door::Session& s = p.session;
  platform::HostDirectory* site = s.machine.webDirectory();
  if (site == nullptr) return;
  const web::WebTarget target{s.machine.files(), s.machine.clock(), *site,
                              s.machine.textPictures()};
  for (const std::string& problem : web::RefreshConference(target, p.currentConference))
    door::LogEvent(s, "web files: " + problem);
}

void RunEditor(Program& p, std::int16_t mode) {
  p.editorMode = mode;
  news::NewsContext context{p.currentConference, p.conference, p.editorMode, p.expertMode,
                            [&p] { ShowStatusLines(p); }};
  news::EditNews(p.session, context);
}

}  // namespace

void RunMenuCommand(Program& p, int key) {
  for (const auto& command : kCommands) {
    if (command.key != key) continue;
    if (command.changes == Changes::kNews && !door::MayChangeNews(p.session)) {
      door::RefuseChange(p.session, command.logName);
      // The menu clears the screen next.
      door::WaitSeconds(p.session, kFailurePauseSeconds);
      return;
    }
    command.run(p);
    return;
  }
}

void AddMessage(Program& p) { RunEditor(p, news::kEditorNewMessage); }
void EditMessages(Program& p) { RunEditor(p, news::kEditorList); }

void ChangeConference(Program& p) {
  door::Session& s = p.session;
  terminal::NewLines(s, 2);
  terminal::DoorPrint(s, "Change to conference # => ", terminal::Bell::kOff,
                      terminal::LineEnd::kOff);
  std::string field(2, ' ');
  terminal::InputLine(s, field);
  const long long n = common::ReadInteger(field);
  if (n < 0 || n >= records::kConferenceCount) return;
  p.currentConference = static_cast<std::int16_t>(n);
  ConferenceLoad(p);
}

void HelpScreen(Program& p) {
  door::Session& s = p.session;
  terminal::NewLines(s, 2);
  terminal::AnsiPrint(s, kCyan);
  terminal::DoorPrint(s, "Main Menu Help", terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::NewLines(s, 2);
  terminal::DoorPrint(s, "All functions are effective for the current conference only",
                      terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::NewLines(s, 1);
  for (auto line : kHelpLines)
    terminal::DoorPrint(s, line, terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::NewLines(s, 2);
  terminal::PressAnyKey(s);
}

void PageTheSysop(Program& p) {
  door::Session& s = p.session;
  const bool remembered = s.door.pageBell;
  s.door.pageBell = true;
  door::PageSysop(s);
  s.door.pageBell = remembered;
}

void QuitToBbs(Program& p) {
  door::Session& s = p.session;
  if (p.noChargeMode) door::TimeCredit(s, door::Credit::kCredit);
  common::DeleteFile(s.machine.files(), terminal::NodeWorkFile(s, "HEADLINE.TXT"));
  common::DeleteFile(s.machine.files(), terminal::NodeWorkFile(s, "MSG.TXT"));
  terminal::ClearScreen(s);
  door::ReturnToBBS(s);
}

void RebuildFiles(Program& p) {
  door::Session& s = p.session;
  terminal::NewLines(s, 2);
  terminal::DoorPrint(s, "Rebuilding files. Please be patient...", terminal::Bell::kOff,
                      terminal::LineEnd::kOn);
  door::LogEvent(s, "rebuild: " + builder::RebuildLogText(p.conference));
  builder::RebuildBulletins(s, p.conference);
  RefreshWebFiles(p);
}

void ChooseOutputStyle(Program& p) {
  door::Session& s = p.session;
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, "{1}Plain, {2}Newspaper, {3}Printer, {4}Banner => ", terminal::Bell::kOff,
                      terminal::LineEnd::kOff);
  std::string field(1, ' ');
  terminal::InputLine(s, field);
  const long long v = common::ReadInteger(field);
  if (v < 1 || v > 4) return;
  StoreOwnFields(
      p, [v](records::ConferenceRecord& r) { r.outputStyle = static_cast<std::int16_t>(v); });
}

void StoreOwnFields(Program& p, const std::function<void(records::ConferenceRecord&)>& change) {
  door::Session& s = p.session;
  const records::RecordUpdate result = records::UpdateConferenceRecord(
      news::CallStore(s), p.currentConference, p.conference, change);
  if (result == records::RecordUpdate::kDone) return;
  // The menu clears the screen next: give the user time to read why.
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, records::RecordUpdateText(result), terminal::Bell::kOn,
                      terminal::LineEnd::kOn);
  door::WaitSeconds(s, kFailurePauseSeconds);
}

void SwitchExpertMode(Program& p) { p.expertMode = !p.expertMode; }

}  // namespace inkpost::core
