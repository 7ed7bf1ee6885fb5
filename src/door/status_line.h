// The sysop's status rows 24 and 25 of the local screen.
#pragma once

#include <string_view>

#include "door/session.h"

namespace inkpost::door {

void DrawStatusLine(Session& s, int mode);
void TickStatusClock(Session& s);
void StatusWrite(Session& s, std::string_view text);

}  // namespace inkpost::door
