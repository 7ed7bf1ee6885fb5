// The PC the door runs on: its devices behind one object. Production builds
// the Linux machine, tests the fake machine; nothing above this layer knows
// which one it has.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/journal.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/ports.h"
#include "platform/video.h"
#include "platform/web_output.h"

namespace inkpost::platform {

class Machine {
 public:
  virtual ~Machine() = default;
  virtual Video& video() = 0;
  virtual Console& console() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual Files& files() = 0;
  virtual Clock& clock() = 0;
  virtual Speaker& speaker() = 0;
  virtual CommandInterpreter& shell() = 0;
  virtual Ports& ports() = 0;
  // The endpoint behind serial port index 0 to 3 (COM1 to COM4), or null.
  virtual LineEndpoint* line(int portIndex) = 0;
  // The call log; by default one that keeps nothing.
  virtual Journal& journal() {
    static NullJournal none;
    return none;
  }

  // Nothing to do until a key or a caller byte arrives: give the time slice
  // back for at most the given time, returning at once on input. Output
  // still queued for a line goes out meanwhile, as the line takes it.
  virtual void Idle(int milliseconds) = 0;
  // A plain pause (no input looked at; queued output still goes out).
  virtual void Sleep(int milliseconds) = 0;
  // A caller's line takes no more bytes for now: sleep until its queued
  // output can move on, it hangs up, or the time is up. Returns the
  // milliseconds waited.
  virtual int WaitForOutput(int milliseconds) = 0;
  // Brings the sysop's screen and the caller's line up to date.
  virtual void Flush() = 0;
  // Makes Ctrl-C and Ctrl-Break of the local keyboard do nothing.
  virtual void DisableBreak() = 0;
  // Why the door ended, in one line for the sysop who was not watching: the
  // machine shows it once its screen is put back, and never on the caller's line.
  virtual void ReportEnding(std::string_view) {}
  // Why the endpoint behind a port could not be opened, with the setting to
  // change; empty when nothing is known.
  virtual std::string LineProblem(int) { return {}; }
  // The board's web directory, when the sysop set one, and the renderer of
  // the bulletins' pictures; null when there is none.
  virtual HostDirectory* webDirectory() { return nullptr; }
  virtual TextPictures* textPictures() { return nullptr; }
  // Whether a sysop's screen and keyboard are there at all.
  virtual bool HasConsole() { return true; }
  // What the drop file says stands behind a port ("fd:N": a descriptor the
  // BBS passed): taken only when the sysop's settings name nothing for it.
  virtual void OfferLine(int /*portIndex*/, const std::string& /*setting*/) {}
  // Whether the sysop's settings name what stands behind the port.
  virtual bool LineGiven(int /*portIndex*/) { return true; }
  // Sends text straight to the line behind a port, outside the UART, when
  // the settings name one that needs no modem (standard I/O, a descriptor,
  // a socket): for a door that cannot start and has no port open.
  virtual void TellCaller(int /*portIndex*/, std::string_view /*text*/) {}
};

}  // namespace inkpost::platform
