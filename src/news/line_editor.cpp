#include "news/line_editor.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "door/edit_level.h"
#include "door/keys.h"
#include "door/output.h"
#include "door/sysop_keys.h"
#include "door/timekeeping.h"
#include "news/call_store.h"
#include "news/line_commands.h"
#include "news/message_draft.h"
#include "news/message_show.h"
#include "news/rewrite_log.h"
#include "records/message_file.h"
#include "records/message_rewrite.h"

namespace inkpost::news {

namespace {

namespace key = door::key;

constexpr std::string_view kPrompt = " {H}elp, C, D, E, I, K, R, S, T, Q => ";
constexpr std::string_view kRereadWarning = " All changes will be lost ";
constexpr std::string_view kQuitWarning = " Message not saved. All changes will be lost ";
constexpr std::string_view kQuestion = " CONTINUE {N/y} ";
constexpr std::string_view kSavingNotice = " Saving Message.. Please be patient.....";
constexpr std::string_view kHelpTitle = "Inkpost Help";
constexpr std::string_view kEndOfHelp = "PRESS {ENTER} TO CONTINUE";
constexpr std::string_view kHelpLines[] = {
    "{C} =>    CONTINUE => ADD NEW LINES TO MESSAGE",
    "{D} =>    DEL LINE => REMOVE A LINE FROM THE MESSAGE",
    "{E} =>   EDIT LINE => EDIT AN EXISTING LINE IN THE MESSAGE",
    "{I} => INSERT LINE => INSERT A LINE INTO THE MESSAGE",
    "{K} =>        KILL => REMOVE (kill) THE MESSAGE",
    "{R} =>      REREAD => RE-READS THE MESSAGE. CHANGES ARE LOST",
    "{S} =>        SAVE => SAVE THE MESSAGE CHANGES",
    "{T} =>         TOP => REDISPLAY MESSAGE FROM THE TOP",
    "{Q} =>        QUIT => QUIT EDITING THIS MESSAGE",
};
constexpr std::string_view kMessageGone = " Message is no longer in the file. ";
constexpr std::string_view kFileUnreadable = " Message file cannot be read. ";
constexpr int kNoticeSeconds = 2;
constexpr int kHelpRuleWidth = 65;
constexpr int kFirstExtendedKey = 256;  // local keys without a character
constexpr int kYes = 'Y';

enum class After { kPrompt, kLoad, kList, kKilled };

struct Editor {
  door::Session& s;
  NewsContext& context;
  MessageDraft draft;
};

void ShowStatus(Editor& e) {
  if (e.context.showStatusLines) e.context.showStatusLines();
}

// A change of the status view is no answer to the editor's prompts.
int WaitForAnswer(door::Session& s) {
  return door::WaitForKey(s, door::StatusChange::kWaitedThrough);
}

enum class Loaded { kShown, kGone, kUnreadable };

// The stored message into the draft, then shown.
Loaded Load(Editor& e) {
  std::unique_ptr<platform::File> file;
  const platform::DosError rc = e.s.machine.files().Open(
      records::ConferenceFilePath(e.context.conference, records::kMessageFileName),
      platform::Access::kRead, platform::Share::kDenyNone, file);
  if (rc == platform::DosError::kFileNotFound) return Loaded::kGone;
  if (rc) return Loaded::kUnreadable;
  MessageDraft& d = e.draft;
  records::MessageIndex index;
  file->ReadAhead(records::kWalkReadAhead);
  if (records::WalkMessages(*file, index, 0,
                            records::SoughtMessage{d.headerOffset, d.messageNumber}))
    return Loaded::kUnreadable;
  if (!index.found) return Loaded::kGone;
  const records::MessageEntry* m = &*index.found;
  std::vector<std::string> lines;
  if (records::ReadMessageText(*file, m->offset, m->header.textLength, lines))
    return Loaded::kUnreadable;
  file.reset();
  const bool last = m->nextOffset == index.wholeEnd;
  d.headerOffset = m->offset;
  d.nextHeaderOffset = last ? 0 : m->nextOffset;
  d.headline = m->header.headline;
  d.createdDate = m->header.createdDate;
  d.createdTime = m->header.createdTime;
  d.lines = std::move(lines);
  terminal::ClearScreen(e.s);
  ShowMessage(e.s, d);
  return Loaded::kShown;
}

// Why the message cannot be shown; the list that follows clears the screen,
// so the user is given time to read it.
void ReportNotLoaded(door::Session& s, Loaded loaded) {
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, loaded == Loaded::kGone ? kMessageGone : kFileUnreadable,
                      terminal::Bell::kOn, terminal::LineEnd::kOn);
  door::WaitSeconds(s, kNoticeSeconds);
}

bool Ask(Editor& e, std::string_view warning) {
  terminal::NewLines(e.s, 1);
  ShowStatus(e);
  terminal::DoorPrint(e.s, warning, terminal::Bell::kOn, terminal::LineEnd::kOn);
  e.s.machine.speaker().Beep();
  terminal::DoorPrint(e.s, kQuestion, terminal::Bell::kOff, terminal::LineEnd::kOff);
  return WaitForAnswer(e.s) == kYes;
}

void ReportFailure(door::Session& s, records::RewriteStatus status) {
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, records::RewriteFailureText(status), terminal::Bell::kOn,
                      terminal::LineEnd::kOn);
}

After Top(Editor& e) {
  ShowMessage(e.s, e.draft);
  return After::kPrompt;
}

After Help(Editor& e) {
  door::Session& s = e.s;
  terminal::NewLines(s, 3);
  terminal::DoorPrint(s, kHelpTitle, terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::DoorPrint(s, std::string(kHelpRuleWidth, '-'), terminal::Bell::kOff,
                      terminal::LineEnd::kOn);
  terminal::NewLines(s, 1);
  for (std::string_view line : kHelpLines)
    terminal::DoorPrint(s, line, terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::NewLines(s, 2);
  terminal::DoorPrint(s, kEndOfHelp, terminal::Bell::kOff, terminal::LineEnd::kOff);
  WaitForAnswer(s);
  return Top(e);
}

After Continue(Editor& e) {
  ContinueLines(e.s, e.draft);
  return After::kPrompt;
}

After Delete(Editor& e) {
  DeleteLine(e.s, e.draft);
  return After::kPrompt;
}

After Edit(Editor& e) {
  EditLine(e.s, e.draft);
  return After::kPrompt;
}

After Insert(Editor& e) {
  InsertLine(e.s, e.draft);
  return After::kPrompt;
}

After Kill(Editor& e) {
  const records::RewriteStatus status = LogRewrite(
      e.s, "delete", e.context.conference, e.draft.messageNumber, e.draft.headline,
      records::RemoveMessage(CallStore(e.s), e.context.currentConference, e.context.conference,
                             e.draft.headerOffset, e.draft.messageNumber));
  if (status == records::RewriteStatus::kDone) return After::kKilled;
  ReportFailure(e.s, status);
  return After::kPrompt;
}

After Reread(Editor& e) {
  if (e.draft.changedMark && !Ask(e, kRereadWarning)) return Top(e);
  e.draft.changedMark = false;
  return After::kLoad;
}

After Save(Editor& e) {
  MessageDraft& d = e.draft;
  const bool changed = d.changedMark;
  d.changedMark = false;
  terminal::NewLines(e.s, 2);
  terminal::DoorPrint(e.s, kSavingNotice, terminal::Bell::kOff, terminal::LineEnd::kOn);
  const records::RewriteStatus status =
      LogRewrite(e.s, "edit", e.context.conference, d.messageNumber, d.headline,
                 records::ReplaceMessage(CallStore(e.s), e.context.conference, d.headerOffset,
                                         d.messageNumber, d.headline, d.lines));
  if (status == records::RewriteStatus::kDone) return After::kList;
  d.changedMark = changed;
  ReportFailure(e.s, status);
  return After::kPrompt;
}

After Quit(Editor& e) {
  if (e.draft.changedMark && !Ask(e, kQuitWarning)) return Top(e);
  return After::kList;
}

// The commands that change the message, or lead to a change, are refused
// below the edit level: typing a change that cannot be saved helps nobody.
enum class Changes { kNothing, kMessage };

struct Command {
  int key;
  After (*run)(Editor&);
  Changes changes = Changes::kNothing;
  std::string_view logName = "";
};

constexpr Command kCommands[] = {
    {'C', Continue, Changes::kMessage, "edit"},
    {'D', Delete, Changes::kMessage, "edit"},
    {'E', Edit, Changes::kMessage, "edit"},
    {'H', Help},
    {'I', Insert, Changes::kMessage, "edit"},
    {'K', Kill, Changes::kMessage, "delete"},
    {'R', Reread},
    {'S', Save, Changes::kMessage, "edit"},
    {'T', Top},
    {'Q', Quit},
};

After Prompt(Editor& e) {
  ShowStatus(e);
  terminal::DoorPrint(e.s, kPrompt, terminal::Bell::kOff, terminal::LineEnd::kOff);
  const int code = WaitForAnswer(e.s);
  if (code > 0 && code < kFirstExtendedKey)
    terminal::DoorPrint(e.s, std::string(1, static_cast<char>(code)), terminal::Bell::kOff,
                        terminal::LineEnd::kOff);
  for (const Command& c : kCommands) {
    if (c.key != code) continue;
    if (c.changes == Changes::kMessage && !door::MayChangeNews(e.s)) {
      door::RefuseChange(e.s, c.logName);
      return After::kPrompt;
    }
    return c.run(e);
  }
  // Any other key reads the stored message again, changes or not.
  return After::kLoad;
}

}  // namespace

EditorExit EditMessage(door::Session& s, NewsContext& context,
                       const records::MessageEntry& picked) {
  Editor e{s, context, {}};
  e.draft.headerOffset = picked.offset;
  e.draft.messageNumber = picked.header.messageNumber;
  After next = After::kLoad;
  for (;;) {
    switch (next) {
      case After::kLoad:
        if (const Loaded loaded = Load(e); loaded != Loaded::kShown) {
          ReportNotLoaded(s, loaded);
          return EditorExit::kList;
        }
        break;
      case After::kList:
        return EditorExit::kList;
      case After::kKilled:
        return EditorExit::kKilled;
      case After::kPrompt:
        break;
    }
    next = Prompt(e);
  }
}

}  // namespace inkpost::news
