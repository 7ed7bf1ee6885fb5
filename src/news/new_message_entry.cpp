#include "news/new_message_entry.h"

#include <string_view>

#include "common/text.h"
#include "door/input.h"
#include "door/keys.h"
#include "door/output.h"
#include "door/sysop_keys.h"
#include "door/timekeeping.h"
#include "news/call_store.h"
#include "news/entry_texts.h"
#include "news/message_draft.h"
#include "news/rewrite_log.h"
#include "news/typed_input.h"
#include "records/message_file.h"
#include "records/message_rewrite.h"

namespace inkpost::news {

namespace {

constexpr std::string_view kEntryMenu = "{A}bort, {B}lank, {C}ontinue, {S}ave => ";
constexpr std::string_view kHeadlinePrompt = "Type headline (25 chars) => ";
constexpr std::string_view kSavingNotice = "Saving New message.. Please be patient.....";

constexpr std::string_view kSaveCursor = "\x1b[s";
constexpr std::string_view kBackOverMenu = "\x1b[41D";
constexpr std::string_view kRestoreCursor = "\x1b[u";

constexpr int kHeadlineTyped = 25;
constexpr int kFullPauseSeconds = 2;
constexpr int kOneDigit = 10;

enum class Next { kLines, kAbort, kSave };

// Reads lines until an empty one, or until the message is full.
void LineLoop(door::Session& s, MessageDraft& draft) {
  for (;;) {
    if (draft.lineTotal() >= records::kMaxLines) {
      terminal::DoorPrint(s, kLinesFull, terminal::Bell::kOn, terminal::LineEnd::kOff);
      s.machine.speaker().Beep();
      door::WaitSeconds(s, kFullPauseSeconds);
      return;
    }
    terminal::AnsiPrint(s, kLineColour);
    terminal::AnsiPrint(s, kSaveCursor);
    terminal::DoorPrint(s, LineNumberText(draft.lineTotal() + 1) + std::string(kAfterLineNumber),
                        terminal::Bell::kOff, terminal::LineEnd::kOff);
    std::string text = TypedText(s, records::kLineWidth);
    if (text.empty()) return;
    draft.lines.push_back(std::move(text));
  }
}

// Blanks the menu on an ANSI screen and puts the cursor back before the
// empty line's number.
void ClearMenu(door::Session& s) {
  terminal::AnsiPrint(s, kBackOverMenu);
  terminal::DoorPrint(s, std::string(records::kLineWidth, ' '), terminal::Bell::kOff,
                      terminal::LineEnd::kOff);
  terminal::AnsiPrint(s, kRestoreCursor);
}

Next Abort(door::Session&, MessageDraft&) { return Next::kAbort; }

Next Blank(door::Session& s, MessageDraft& draft) {
  ClearMenu(s);
  if (draft.lineTotal() >= records::kMaxLines) return Next::kLines;  // the line loop refuses it
  terminal::NewLines(s, 1);
  draft.lines.emplace_back(records::kLineWidth, ' ');
  return Next::kLines;
}

Next Continue(door::Session& s, MessageDraft&) {
  ClearMenu(s);
  return Next::kLines;
}

Next Headline(door::Session& s, MessageDraft& draft) {
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, kHeadlinePrompt, terminal::Bell::kOff, terminal::LineEnd::kOff);
  draft.headline = TypedText(s, kHeadlineTyped);
  return Next::kSave;
}

struct MenuChoice {
  int key;
  Next (*act)(door::Session&, MessageDraft&);
};

constexpr MenuChoice kEntryChoices[] = {
    {'A', Abort},
    {'B', Blank},
    {'C', Continue},
    {'S', Headline},
};

Next EntryMenu(door::Session& s, MessageDraft& draft) {
  for (;;) {
    terminal::NewLines(s, 1);
    terminal::DoorPrint(s, kEntryMenu, terminal::Bell::kOff, terminal::LineEnd::kOff);
    const int key = door::WaitForKey(s);
    for (const MenuChoice& choice : kEntryChoices)
      if (choice.key == key) return choice.act(s, draft);
  }
}

// False when nothing was saved: the user is told why, and the draft stays.
bool Save(door::Session& s, NewsContext& context, const MessageDraft& draft) {
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, kSavingNotice, terminal::Bell::kOff, terminal::LineEnd::kOff);
  std::int16_t number = 0;
  const records::RewriteStatus status =
      records::PrependMessage(CallStore(s), context.currentConference, context.conference,
                              draft.headline, draft.lines, number);
  LogRewrite(s, "add", context.conference,
             status == records::RewriteStatus::kDone ? std::optional(number) : std::nullopt,
             draft.headline, status);
  if (status == records::RewriteStatus::kDone) return true;
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, records::RewriteFailureText(status), terminal::Bell::kOn,
                      terminal::LineEnd::kOn);
  return false;
}

}  // namespace

std::string LineNumberText(int number) {
  const std::string text = common::DecimalText(number);
  return number < kOneDigit ? " " + text : text;
}

void EnterNewMessage(door::Session& s, NewsContext& context) {
  if (context.showStatusLines) context.showStatusLines();
  MessageDraft draft;
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, kEntryBanner, terminal::Bell::kOn, terminal::LineEnd::kOn);
  terminal::DoorPrint(s, std::string(kRulerIndent) + std::string(kLineRuler), terminal::Bell::kOff,
                      terminal::LineEnd::kOn);
  // After a failed save the entry menu comes back with the draft whole, as
  // the line editor keeps its draft: nothing typed is lost to a busy file.
  bool typing = true;
  for (;;) {
    if (typing) LineLoop(s, draft);
    typing = true;
    switch (EntryMenu(s, draft)) {
      case Next::kAbort:
        return;
      case Next::kSave:
        if (Save(s, context, draft)) return;
        typing = false;
        break;
      case Next::kLines:
        break;
    }
  }
}

}  // namespace inkpost::news
