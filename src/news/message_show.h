// Showing the message in hand: its text written to the display file
// "Msg.Txt" and shown from there.
//
// When "Msg.Txt" cannot be written it is not shown, so the file of an
// earlier message is never shown in its place.
#pragma once

#include <string>

#include "door/session.h"
#include "news/message_draft.h"

namespace inkpost::news {

inline constexpr const char* kMessageTextFileName = "Msg.Txt";

// The bytes of "Msg.Txt". Lines other than 60 blanks lose their trailing
// blanks in the draft itself, as they are shown.
std::string MessageTextFile(MessageDraft& draft);

// Writes this node's "Msg.Txt" and shows it on a cleared screen.
void ShowMessage(door::Session& s, MessageDraft& draft);

}  // namespace inkpost::news
