#include "news/line_commands.h"

#include <string>
#include <string_view>

#include "common/text.h"
#include "door/input.h"
#include "door/output.h"
#include "door/timekeeping.h"
#include "news/entry_texts.h"
#include "news/message_show.h"
#include "news/new_message_entry.h"
#include "news/typed_input.h"
#include "records/message_file.h"

namespace inkpost::news {

namespace {

constexpr std::string_view kDeletePrompt = "Enter line number to delete => ";
constexpr std::string_view kEditPrompt = "Enter line number to edit or {H} for headline=> ";
constexpr std::string_view kOldLine = "Old Line => ";
constexpr std::string_view kNewLine = "New Line => ";
constexpr std::string_view kOldHeadline = " Old => ";
constexpr std::string_view kNewHeadline = " New => ";
constexpr std::string_view kInsertPrompt = "Enter line number to insert => ";
constexpr std::string_view kHeadlineAnswer = "H";

constexpr int kLabelWidth = 12;  // "Old Line => " puts the line under the ruler
constexpr int kNumberWidth = 2;
constexpr int kLastInsertPlace = 98;
constexpr int kFullPauseSeconds = 2;

void RefuseFull(door::Session& s, MessageDraft& draft) {
  terminal::DoorPrint(s, kLinesFull, terminal::Bell::kOn, terminal::LineEnd::kOff);
  s.machine.speaker().Beep();
  door::WaitSeconds(s, kFullPauseSeconds);
  ShowMessage(s, draft);
}

void EditHeadline(door::Session& s, MessageDraft& draft) {
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, std::string(kOldHeadline) + draft.headline, terminal::Bell::kOff,
                      terminal::LineEnd::kOn);
  terminal::DoorPrint(s, kNewHeadline, terminal::Bell::kOff, terminal::LineEnd::kOff);
  std::string text = TypedText(s, records::kHeadlineWidth);
  if (text.empty()) return;
  draft.headline = std::move(text);
  ShowMessage(s, draft);
}

}  // namespace

void ContinueLines(door::Session& s, MessageDraft& draft) {
  draft.changedMark = true;
  terminal::NewLines(s, 3);
  terminal::DoorPrint(s, kEntryBanner, terminal::Bell::kOn, terminal::LineEnd::kOn);
  s.machine.speaker().Beep();
  terminal::DoorPrint(s, std::string(kRulerIndent) + std::string(kLineRuler), terminal::Bell::kOff,
                      terminal::LineEnd::kOn);
  for (;;) {
    if (draft.lineTotal() >= records::kMaxLines) {
      RefuseFull(s, draft);
      return;
    }
    terminal::AnsiPrint(s, kLineColour);
    terminal::DoorPrint(s, LineNumberText(draft.lineTotal() + 1) + std::string(kAfterLineNumber),
                        terminal::Bell::kOff, terminal::LineEnd::kOff);
    const std::string text = TypedText(s, records::kLineWidth);
    if (text.empty()) {
      ShowMessage(s, draft);
      return;
    }
    draft.lines.push_back(common::FixedField(text, records::kLineWidth));
  }
}

void DeleteLine(door::Session& s, MessageDraft& draft) {
  draft.changedMark = true;
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, kDeletePrompt, terminal::Bell::kOff, terminal::LineEnd::kOff);
  const auto n = NumberAnswer(s, draft.lineTotal());
  if (!n) return;
  draft.lines.erase(draft.lines.begin() + (*n - 1));
  ShowMessage(s, draft);
}

void EditLine(door::Session& s, MessageDraft& draft) {
  draft.changedMark = true;
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, kEditPrompt, terminal::Bell::kOff, terminal::LineEnd::kOff);
  std::string answer(kNumberWidth, ' ');
  terminal::InputLine(s, answer);
  if (answer == kHeadlineAnswer) {
    EditHeadline(s, draft);
    return;
  }
  const auto n = NumberIn(answer, draft.lineTotal());
  if (!n) return;
  std::string& line = draft.lines[*n - 1];
  terminal::NewLines(s, 2);
  terminal::DoorPrint(s, std::string(kLabelWidth, ' ') + std::string(kLineRuler),
                      terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::DoorPrint(s, std::string(kOldLine) + line, terminal::Bell::kOff,
                      terminal::LineEnd::kOn);
  terminal::DoorPrint(s, kNewLine, terminal::Bell::kOff, terminal::LineEnd::kOff);
  const std::string text = TypedText(s, records::kLineWidth);
  if (text.empty()) return;
  line = common::FixedField(text, records::kLineWidth);
  ShowMessage(s, draft);
}

void InsertLine(door::Session& s, MessageDraft& draft) {
  draft.changedMark = true;
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, kInsertPrompt, terminal::Bell::kOff, terminal::LineEnd::kOff);
  const auto n = NumberAnswer(s, kLastInsertPlace);
  if (!n) return;
  if (draft.lineTotal() >= records::kMaxLines) {
    RefuseFull(s, draft);
    return;
  }
  if (*n <= draft.lineTotal() + 1)
    draft.lines.insert(draft.lines.begin() + (*n - 1), std::string(records::kLineWidth, ' '));
  else
    draft.lines.emplace_back();
  ShowMessage(s, draft);
}

}  // namespace inkpost::news
