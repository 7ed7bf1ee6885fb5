// The line editor: one stored message loaded into a MessageDraft, shown with
// numbered lines, and changed, saved, read again or killed by one-key
// commands at a prompt.
//
// Decisions beyond the description:
// - Loading finds the message by its header offset and its number, and by
//   its number alone when another node's rewrite has moved it; a message
//   that is no longer in the file (another node killed it after the list
//   was read) is reported as such, and the list is read anew. So a reload
//   never puts another message in the editor's hands.
// - Every line the message holds is read, up to 100, so a Save keeps them
//   all; the bulletins still show 99.
// - A Save or Kill that could not be carried out tells the user why and
//   comes back to the prompt with the message in hand (and, after a failed
//   Save, changedMark as before), so nothing typed is lost.
// - A sysop key that only changed the status line is no answer at the
//   prompts; local keys without a character act as keys without a command
//   and are not echoed.
#pragma once

#include "door/session.h"
#include "news/edit_news.h"
#include "records/message_reader.h"

namespace inkpost::news {

enum class EditorExit {
  kList,    // read the list anew
  kKilled,  // the message is gone: the entry steps run again, then the list
};

EditorExit EditMessage(door::Session& s, NewsContext& context, const records::MessageEntry& picked);

}  // namespace inkpost::news
