#include "news/edit_news.h"

#include "door/command_line.h"
#include "door/output.h"
#include "news/message_list.h"
#include "news/new_message_entry.h"
#include "records/conference_record.h"

namespace inkpost::news {

namespace {

constexpr std::int16_t kNoChargeMinutes = 60;

struct EditorMode {
  std::int16_t mode;
  void (*run)(door::Session&, NewsContext&);
};

constexpr EditorMode kModes[] = {
    {kEditorList, ListMessages},
    {kEditorNewMessage, EnterNewMessage},
};

}  // namespace

void RefreshForEditing(door::Session& s, NewsContext& context) {
  // A record that cannot be read leaves the copy in memory as it was.
  records::ConferenceRecord stored;
  if (!records::ReloadConference(s.machine.files(), context.currentConference, stored))
    context.conference = stored;
  if (door::HasNoChargeSwitch(s.commandLine)) s.door.minutesLeft = kNoChargeMinutes;
}

void EditNews(door::Session& s, NewsContext& context) {
  terminal::ClearScreen(s);
  RefreshForEditing(s, context);
  for (const EditorMode& m : kModes) {
    if (m.mode == context.editorMode) {
      m.run(s, context);
      return;
    }
  }
}

}  // namespace inkpost::news
