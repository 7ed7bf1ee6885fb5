// Who may change the news: with an edit level set, a caller whose security
// level is below it may read everything, but whatever would change a
// message, a bulletin or a conference's settings answers with one line.
#pragma once

#include <string_view>

#include "door/session.h"

namespace inkpost::door {

bool MayChangeNews(const Session& s);

// Tells the caller the change is not for him and logs what was refused.
void RefuseChange(Session& s, std::string_view what);

}  // namespace inkpost::door
