// The sysop's status rows 24 and 25 of the local screen.
#pragma once

#include <string>
#include <string_view>

#include "door/session.h"

namespace inkpost::door {

// mode: one of terminal::status_view (screen_layout.h).
void DrawStatusLine(Session& s, int mode);
void TickStatusClock(Session& s);
void StatusWrite(Session& s, std::string_view text);
// The time of day as "hh:mm", as the status line shows it.
std::string TimeOfDayText(Session& s);

}  // namespace inkpost::door
