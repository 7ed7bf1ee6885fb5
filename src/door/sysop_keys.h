// The keys as every wait of the door reads them: the status clock kept, the
// time left checked, and the sysop's function keys performed on the way.
#pragma once

#include "door/session.h"

namespace inkpost::door {

int GetKey(Session& s);
// GetKey until it gives a key (it idles, checks the time left and performs
// the sysop's keys meanwhile). A sysop key that changed the status view is
// returned as key::kStatusChanged unless told to wait on through it.
enum class StatusChange { kReturned, kWaitedThrough };
int WaitForKey(Session& s, StatusChange statusChange = StatusChange::kReturned);
// GetKey that sleeps for at most the given time when nothing is there.
int GetKeyWithin(Session& s, int milliseconds);

}  // namespace inkpost::door
