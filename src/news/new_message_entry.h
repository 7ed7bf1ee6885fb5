// Typing a new message: the numbered entry screen, the line loop, the entry
// menu (Abort, Blank, Continue, Save), the headline, and saving it in front
// of all others. After line 100 the entry refuses more lines as the editor
// does, and offers the menu.
#pragma once

#include <string>

#include "door/session.h"
#include "news/edit_news.h"

namespace inkpost::news {

// The number of a line as shown in front of it: three characters up to 99.
std::string LineNumberText(int number);

void EnterNewMessage(door::Session& s, NewsContext& context);

}  // namespace inkpost::news
