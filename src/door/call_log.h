// The call log: one line per event of a call, for the sysop who was not
// watching. A line reads
//   2026-12-23 21:04:05 node 1 call start: Ada Caller, 256 minutes left, COM1: at 57600
// (the local date and time, the node, the event). Any layer logs through
// LogEvent; what it passes must never hold the caller's password or the
// text of a message (a headline is fine). The log is UTF-8: what is passed
// is code page 437 and is logged as its characters, but control bytes (from
// names and headlines) as '?', so no field can end its line or fake one.
#pragma once

#include <string>
#include <string_view>

#include "door/session.h"

namespace inkpost::door {

void LogEvent(Session& s, std::string_view event);
// A text in double quotes for an event, a quote or backslash in it escaped
// with a backslash, so where it ends is never in doubt: Café "news" is
// logged as "Café \"news\"".
std::string Quoted(std::string_view text);

}  // namespace inkpost::door
