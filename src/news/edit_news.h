// The message editor's entry: the steps run in every mode, then the new
// message entry (editorMode 2) or the message list (editorMode 1).
#pragma once

#include <cstdint>
#include <functional>

#include "door/session.h"
#include "records/conference_record.h"

namespace inkpost::news {

constexpr std::int16_t kEditorList = 1;
constexpr std::int16_t kEditorNewMessage = 2;

// What the main menu lends the editor for one run.
struct NewsContext {
  std::int16_t currentConference;
  records::ConferenceRecord& conference;  // re-read here; the rewrites keep it current
  std::int16_t editorMode;
  bool expertMode;
  std::function<void()> showStatusLines;
};

void EditNews(door::Session& s, NewsContext& context);
// The entry steps after the screen is cleared: the record read again and
// the no-charge minutes. The list runs them again after a message is killed.
void RefreshForEditing(door::Session& s, NewsContext& context);

}  // namespace inkpost::news
