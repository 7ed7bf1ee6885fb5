// "Ends the program": the orderly exits, the failure handler, and the
// performing of a call's ending (call_end.h). Each throws DoorExit, which only
// main() catches, returning its status to the BBS.
#pragma once

#include <string_view>

#include "door/call_end.h"

namespace inkpost::door {

struct Session;

// The exits: each throws DoorExit.
[[noreturn]] void ReturnToBBS(Session& s);
[[noreturn]] void LostCarrier(Session& s);
[[noreturn]] void DoorErrorHandler(Session& s, DoorError error);
// The BBS ends the door with a signal: a hang-up of the caller's line is a
// lost carrier; SIGTERM, or a hang-up of the sysop's terminal, ends the
// call there with status 0 too.
enum class SignalCause { kCallerHungUp, kOther };
[[noreturn]] void EndOnSignal(Session& s, SignalCause cause);
// Performs an ending: its texts to the caller and the sysop, the log, the
// return to the BBS. An ending found while it is performed (the carrier lost
// during the goodbye, a signal in its pause) is performed in its place.
[[noreturn]] void EndCall(Session& s, CallEnding ending);
// Runs the call: an ending raised anywhere inside it is performed here, once.
template <typename Body>
void RunCall(Session& s, Body&& body) {
  try {
    body();
  } catch (const CallEnding& ending) {
    EndCall(s, ending);
  }
}
// Closes the port if it is open, gives the text window back the whole screen,
// brings both screens up to date and ends the program with the status.
// The call log and the machine learn why: s.ending, or a quit when it is empty.
[[noreturn]] void EndProgram(Session& s, int status);
// Records why the door is about to end, unless an earlier cause is recorded.
void NoteEnding(Session& s, std::string_view why);
// A door that cannot start has no port open: a caller on a line the
// settings name (not a modem's) is told so in one plain line, no detail.
void TellCallerCannotStart(Session& s);

}  // namespace inkpost::door
