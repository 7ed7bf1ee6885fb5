#include "news/message_show.h"

#include <string_view>

#include "common/text.h"
#include "door/colours.h"
#include "door/file_display.h"
#include "door/output.h"
#include "door/work_files.h"
#include "news/display_file.h"
#include "news/entry_texts.h"
#include "news/new_message_entry.h"
#include "records/message_file.h"

namespace inkpost::news {

namespace {

constexpr int kRuleWidth = 67;
using terminal::colour::kGrey;

}  // namespace

std::string MessageTextFile(MessageDraft& draft) {
  const std::string blankLine(records::kLineWidth, ' ');
  std::string text =
      "Message #" + common::DecimalText(draft.messageNumber) + " created " +
      records::DateText(static_cast<std::uint16_t>(draft.createdDate)) + " @ " +
      records::TwelveHourTime(records::TimeText(static_cast<std::uint16_t>(draft.createdTime))) +
      std::string(common::kCrLf);
  text += "Headline: " + draft.headline + std::string(common::kCrLf);
  text += std::string(kRuleWidth, '-') + std::string(common::kCrLf);
  for (std::size_t k = 0; k < draft.lines.size(); ++k) {
    std::string& line = draft.lines[k];
    if (line != blankLine) line = common::TrimTrailingBlanks(line);
    text += LineNumberText(static_cast<int>(k) + 1) + std::string(kAfterLineNumber) + line +
            std::string(common::kCrLf);
  }
  return text;
}

void ShowMessage(door::Session& s, MessageDraft& draft) {
  terminal::AnsiPrint(s, kGrey);
  const std::string name = terminal::MadeWorkFile(s, kMessageTextFileName);
  const bool written = !WriteDisplayFile(s.machine.files(), name, MessageTextFile(draft));
  terminal::ClearScreen(s);
  if (written) terminal::ShowTextFile(s, name);
}

}  // namespace inkpost::news
