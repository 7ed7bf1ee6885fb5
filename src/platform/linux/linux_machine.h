// The PC on Linux, set up from its settings (INKPOST_COM1..4,
// INKPOST_CONSOLE, INKPOST_DRIVE_A..Z, INKPOST_SHELL, INKPOST_LOG and the
// options that stand for them). The sysop's terminal,
// when there is one, shows the screen and gives the keyboard; without it
// (or once it is gone) the console's text is not worked out, since nobody
// would see it, and no key is ever pressed. TERM
// names the type of the sysop's terminal, for reading its keys.
//
// On SIGTERM or SIGHUP the machine hands the program its signal ending
// (SetSignalEndAction) at its next idle point: the door is then waiting for
// input, not writing a file. The action ends the program the way all its
// endings go; it is told whether the hang-up is the caller's: every SIGHUP
// is, unless the sysop's console is the controlling terminal.
//
// The line that tells why the door ended goes to standard error when the
// machine ends, after the sysop's terminal is put back; it is left out when
// standard error is the caller's line.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/linux/ansi_pictures.h"
#include "platform/linux/console_choice.h"
#include "platform/linux/dos_files.h"
#include "platform/linux/key_buffer.h"
#include "platform/linux/key_decoder.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_shell.h"
#include "platform/linux/linux_speaker.h"
#include "platform/linux/log_file.h"
#include "platform/linux/platform_settings.h"
#include "platform/linux/raw_terminal.h"
#include "platform/linux/renderer.h"
#include "platform/linux/signal_watch.h"
#include "platform/linux/terminal_guard.h"
#include "platform/linux/web_directory.h"
#include "platform/machine.h"
#include "platform/pc_ports.h"

namespace inkpost::platform {

class LinuxMachine : public Machine {
 public:
  // From the environment alone.
  LinuxMachine();
  explicit LinuxMachine(const PlatformSettings& settings);
  ~LinuxMachine() override;
  LinuxMachine(const LinuxMachine&) = delete;
  LinuxMachine& operator=(const LinuxMachine&) = delete;

  Video& video() override { return video_; }
  Console& console() override { return console_; }
  Keyboard& keyboard() override { return keyboard_; }
  Files& files() override { return files_; }
  Clock& clock() override { return clock_; }
  Speaker& speaker() override { return speaker_; }
  CommandInterpreter& shell() override { return shell_; }
  Ports& ports() override { return ports_; }
  LineEndpoint* line(int portIndex) override;

  void Idle(int milliseconds) override;
  void Sleep(int milliseconds) override;
  int WaitForOutput(int milliseconds) override;
  void Flush() override;
  // The sysop's terminal is in raw mode (no ISIG) and SIGINT is ignored:
  // Ctrl-C is the key 3 and nothing else.
  void DisableBreak() override {}
  enum class SignalEnding { kTerminated, kCallerHungUp, kTerminalHungUp };
  // How the program ends on a signal, at an idle point; run once, and it
  // does not return. Without one, the signals are not answered.
  void SetSignalEndAction(std::function<void(SignalEnding)> action) {
    signalEndAction_ = std::move(action);
  }
  Journal& journal() override { return log_; }
  HostDirectory* webDirectory() override { return web_ ? &*web_ : nullptr; }
  TextPictures* textPictures() override { return &pictures_; }
  void ReportEnding(std::string_view line) override { ending_ = line; }
  bool HasConsole() override { return terminal_ != nullptr; }
  std::string LineProblem(int portIndex) override;
  void OfferLine(int portIndex, const std::string& setting) override;
  bool LineGiven(int portIndex) override;
  void TellCaller(int portIndex, std::string_view text) override;

 private:
  enum class WaitFor {
    kTime,    // the time only (queued output still goes out)
    kInput,   // a key or a caller byte, a hang-up
    kOutput,  // a line that takes queued bytes again, a hang-up
  };
  struct WaitResult {
    bool lineStirred = false;  // a line had something to report: read it
  };
  // How often the modem lines of a real serial port are looked at while the
  // door waits for input, and CTS while a send waits for it.
  static constexpr int kModemLineCheckMs = 1000;
  static constexpr int kClearToSendCheckMs = 10;
  static constexpr int kRefusedRetryMs = 1000;
  // Sleeps in poll for at most the given time, returning early on what is waited for.
  WaitResult Wait(int milliseconds, WaitFor what);
  void HandleSignals();
  void FlushTerminal();
  // Each gives whether a key came.
  bool ReadKeys();
  bool ExpireKeys();
  bool AddKeys();
  void DropTerminal();
  void RingBell();
  void EndOnSignal(SignalEnding ending);
  bool HangUpIsTheCallers();
  // Writes the ending and the call log's trouble, if any, to standard error.
  void TellStandardError();
  bool StandardErrorIsTheLine() const;
  // Drops the sysop's console, logged, when it is (or may be) the terminal
  // of a caller's line; gives whether it did. Asked whenever the lines
  // change, keys come or the shell would run.
  bool RefuseConsoleOnTheLine();

  std::function<void(SignalEnding)> signalEndAction_;
  PlatformSettings settings_;
  // The descriptors open at the start, taken before the machine opens one of
  // its own, which could take the number of a descriptor the BBS did not pass.
  std::vector<int> inheritedDescriptors_;
  // Taken at the start: after a hang-up /dev/tty may no longer open.
  std::optional<DeviceProbe::DeviceId> controllingTerminal_;
  // Taken at the start too: the console may be dropped before its SIGHUP is read.
  bool consoleIsControllingTerminal_ = false;
  std::array<bool, PlatformSettings::kSerialPorts> lineOffered_{};
  std::string consoleProblem_;
  SignalWatch signals_;
  std::unique_ptr<RawTerminal> terminal_;  // null: no sysop console
  std::unique_ptr<TerminalGuard> guard_;
  Renderer renderer_;
  std::unique_ptr<KeyDecoder> decoder_;  // null without a console: no terminfo is read
  std::vector<std::uint16_t> decoded_;
  KeyBuffer keyboard_;
  Video video_;
  LinuxSpeaker speaker_;
  Console console_;
  DosFiles files_;
  LinuxClock clock_;
  LinuxShell shell_;
  std::array<std::unique_ptr<LineEndpoint>, PlatformSettings::kSerialPorts> lines_;
  std::array<bool, PlatformSettings::kSerialPorts> lineTried_{};
  std::array<bool, PlatformSettings::kSerialPorts> lineHungUp_{};
  PcPorts ports_;
  LogFile log_;
  std::optional<WebDirectory> web_;
  AnsiPictures pictures_;
  std::string ending_;
  std::string keysProblem_;  // told on standard error at the end, as the ending is
  std::array<std::string, PlatformSettings::kSerialPorts> lineProblem_;
  long long lastFlushMs_ = 0;
  long long lastFrameMs_ = 0;  // when the sysop's terminal was last brought up to date
  unsigned keyboardLooks_ = 0;
  long long lastKeyReadMs_ = 0;
};

}  // namespace inkpost::platform
