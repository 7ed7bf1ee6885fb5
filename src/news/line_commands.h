// The line editor's commands that change the message in hand: Continue,
// Delete, Edit (a line or the headline) and Insert. Each sets changedMark
// as soon as it is chosen and ends back at the editor's prompt.
//
// Insert into a message that already has 100 lines is refused as Continue
// refuses a line after the 100th: the line table has no place left, and
// dropping the last line would lose text. An insert at a place past the
// message's end adds one empty line at its end.
#pragma once

#include "door/session.h"
#include "news/message_draft.h"

namespace inkpost::news {

void ContinueLines(door::Session& s, MessageDraft& draft);
void DeleteLine(door::Session& s, MessageDraft& draft);
void EditLine(door::Session& s, MessageDraft& draft);
void InsertLine(door::Session& s, MessageDraft& draft);

}  // namespace inkpost::news
