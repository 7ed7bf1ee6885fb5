// The message list (editorMode 1): the conference's messages shown as a
// numbered table, one picked by its index for the line editor, the table
// read again, or back to the main menu.
#pragma once

#include "door/session.h"
#include "news/edit_news.h"

namespace inkpost::news {

void ListMessages(door::Session& s, NewsContext& context);

}  // namespace inkpost::news
