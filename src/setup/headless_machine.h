// A machine for running the door's own operations from the set-up tool,
// with no caller and no console: the board's files, the real clock, a local
// screen nobody watches (read back for what it said), a keyboard whose every
// key is Enter, so a "press any key" after a failure does not wait; the
// board's call log (INKPOST_LOG, relative names from the board directory).
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/linux/dos_files.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/log_file.h"
#include "platform/machine.h"
#include "platform/pc_ports.h"
#include "platform/unattended_devices.h"
#include "platform/video.h"

namespace inkpost::setup {

// The host path of the board's call log as INKPOST_LOG gives it (relative
// names from the board directory); "none" or empty: no log.
std::string CallLogPath(const std::string& boardDirectory);

class HeadlessMachine : public platform::Machine {
 public:
  explicit HeadlessMachine(const std::string& boardDirectory);

  platform::Video& video() override { return video_; }
  platform::Console& console() override { return console_; }
  platform::Keyboard& keyboard() override { return keyboard_; }
  platform::Files& files() override { return *files_; }
  platform::Clock& clock() override { return clock_; }
  platform::Speaker& speaker() override { return speaker_; }
  platform::CommandInterpreter& shell() override { return shell_; }
  platform::Ports& ports() override { return ports_; }
  platform::LineEndpoint* line(int) override { return nullptr; }
  platform::Journal& journal() override { return log_; }
  // Waits are real, so a timed message of the door does not spin.
  void Idle(int milliseconds) override { Sleep(milliseconds); }
  void Sleep(int milliseconds) override;
  // There is no line to wait for.
  int WaitForOutput(int milliseconds) override {
    Sleep(milliseconds);
    return milliseconds;
  }
  void Flush() override {}
  void DisableBreak() override {}
  // Empty, or the call log and why a line could not be written to it.
  const std::string& logProblem() const { return log_.problem(); }

 private:
  platform::Video video_;
  platform::SilentSpeaker speaker_;
  platform::Console console_{video_, speaker_};
  platform::EnterKeyboard keyboard_;
  std::unique_ptr<platform::DosFiles> files_;
  platform::LinuxClock clock_;
  platform::NoShell shell_;
  platform::PcPorts ports_{[](int) -> platform::LineEndpoint* { return nullptr; }};
  platform::LogFile log_;
};

}  // namespace inkpost::setup
