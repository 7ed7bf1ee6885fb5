#include "news/message_list.h"

#include <string>
#include <string_view>

#include "common/text.h"
#include "door/file_display.h"
#include "door/input.h"
#include "door/output.h"
#include "door/work_files.h"
#include "news/headline_list.h"
#include "news/line_editor.h"

namespace inkpost::news {

namespace {

constexpr std::string_view kReadingNotice = "Reading Quarv.wp... One moment....";
constexpr std::string_view kShortPromptStart = " Enter [ 1 -";
constexpr std::string_view kShortPromptEnd = " ], {R}, {Q} => ";
constexpr std::string_view kLongPromptStart = " Enter the INDEX number [ 1 -";
constexpr std::string_view kLongPromptEnd = " ] or:";
constexpr std::string_view kLongPromptSecond = " {R}=Redisplay headers, {Q}=Quit to Main Menu => ";
constexpr std::string_view kReread = "R";
constexpr std::string_view kQuit = "Q";
constexpr int kAnswerWidth = 2;
constexpr int kLastTwoDigitIndex = 99;

enum class Choice { kPick, kReread, kQuit };

void ReadAndShow(door::Session& s, const NewsContext& context, HeadlineList& list) {
  terminal::ClearScreen(s);
  terminal::DoorPrint(s, kReadingNotice, terminal::Bell::kOff, terminal::LineEnd::kOff);
  const bool written = ReadHeadlineList(s, context.conference, list);
  terminal::ClearScreen(s);
  if (written) terminal::ShowTextFile(s, terminal::NodeWorkFile(s, kHeadlineFileName));
}

void ShowPrompt(door::Session& s, const NewsContext& context, int count) {
  if (context.showStatusLines) context.showStatusLines();
  const std::string countText = common::DecimalText(count);
  if (context.expertMode) {
    terminal::DoorPrint(s,
                        std::string(kShortPromptStart) + countText + std::string(kShortPromptEnd),
                        terminal::Bell::kOff, terminal::LineEnd::kOff);
    return;
  }
  terminal::DoorPrint(s, std::string(kLongPromptStart) + countText + std::string(kLongPromptEnd),
                      terminal::Bell::kOff, terminal::LineEnd::kOn);
  terminal::DoorPrint(s, kLongPromptSecond, terminal::Bell::kOff, terminal::LineEnd::kOff);
}

// Asks until the answer is an index of the list, R or Q.
Choice Ask(door::Session& s, const NewsContext& context, const HeadlineList& list, int& picked) {
  for (;;) {
    ShowPrompt(s, context, list.count());
    // One more character once the list reaches index 100, so it can be typed.
    std::string answer(kAnswerWidth + (list.count() > kLastTwoDigitIndex ? 1 : 0), ' ');
    terminal::InputLine(s, answer);
    const long long index = common::ReadInteger(answer);
    if (index >= 1 && index <= list.count()) {
      picked = static_cast<int>(index);
      return Choice::kPick;
    }
    if (answer == kReread) return Choice::kReread;
    if (answer == kQuit) return Choice::kQuit;
  }
}

}  // namespace

void ListMessages(door::Session& s, NewsContext& context) {
  for (;;) {
    HeadlineList list;
    ReadAndShow(s, context, list);
    int picked = 0;
    switch (Ask(s, context, list, picked)) {
      case Choice::kQuit:
        return;
      case Choice::kReread:
        break;
      case Choice::kPick:
        if (EditMessage(s, context, list.entries[picked - 1].message) == EditorExit::kKilled)
          RefreshForEditing(s, context);
        break;
    }
  }
}

}  // namespace inkpost::news
