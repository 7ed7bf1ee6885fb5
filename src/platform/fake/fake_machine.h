// A machine for tests: the real cell buffer, console and DOS files (on a
// directory the test gives), a fake clock that idle waits and sleeps advance
// at once, a scripted keyboard and a caller line that records what is sent.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/dos_files.h"
#include "platform/machine.h"

namespace inkpost::platform {

// Local time and elapsed time kept apart: time passing moves both, a step of
// the local clock (summer time, NTP) moves local time only.
class FakeClock : public Clock {
 public:
  DateTime Now() override;
  long long ElapsedMilliseconds() override { return elapsed_; }
  // One offset for every moment: the zone a test sets.
  int UtcOffsetSeconds(const DateTime&) override { return utcOffset_; }
  void SetUtcOffset(int seconds) { utcOffset_ = seconds; }
  // Sets the local time; elapsed time does not move.
  void Set(DateTime when);
  // Time passes.
  void AdvanceMilliseconds(long long ms) {
    millis_ += ms;
    elapsed_ += ms;
  }
  // The local clock is stepped by ms (negative: back); elapsed time does not move.
  void StepLocal(long long ms) { millis_ += ms; }
  long long millis() const { return millis_; }  // since 1970-01-01 00:00 local
  long long elapsedMillis() const { return elapsed_; }

 private:
  long long millis_ = 0;
  long long elapsed_ = 0;
  int utcOffset_ = 0;
};

class FakeLine : public LineEndpoint {
 public:
  void Configure(long baud, int dataBits, bool evenParity) override;
  void SetModemControl(bool dtr, bool rts) override;
  bool Carrier() override { return carrier; }
  bool ClearToSend() override { return cts; }
  std::size_t Receive(std::uint8_t* buffer, std::size_t size) override;
  std::size_t Transmit(const std::uint8_t* data, std::size_t size) override;
  bool FlushTransmit() override { return carrier; }
  // Nothing is queued here: a drop is counted, and makes room again.
  void DropOutput() override {
    ++outputDrops;
    full = false;
  }
  bool HasSpeed() const override { return hasSpeed; }
  bool ModemInputsLive() const override { return modemInputsLive; }
  int ScreenRows() const override { return screenRows; }

  // Runs at each look at what the caller typed, before it is taken.
  std::function<void(FakeLine&)> onReceive;
  std::string sent;      // everything the caller received
  std::string incoming;  // bytes the caller has typed, not yet received
  bool carrier = true;
  bool hasSpeed = true;         // a serial port, unless a test makes it a pty
  bool modemInputsLive = true;  // a modem's DCD and CTS; false: a pty's or a socket's
  bool cts = true;
  bool full = false;  // takes no bytes, as a caller who does not read
  int outputDrops = 0;
  bool dtr = false;
  bool rts = false;
  long baud = 0;
  int dataBits = 0;
  bool evenParity = false;
  int screenRows = 0;  // as the caller's terminal reported them
};

class FakeJournal : public Journal {
 public:
  void Append(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

class FakeKeyboard : public Keyboard {
 public:
  std::uint16_t Peek() override { return keys.empty() ? 0 : keys.front(); }
  std::uint16_t Read() override;
  std::deque<std::uint16_t> keys;
};

class FakeSpeaker : public Speaker {
 public:
  struct Sound {
    int hertz;  // 0 for the console bell
    int milliseconds;
  };
  void Tone(int hertz, int milliseconds) override { sounds.push_back({hertz, milliseconds}); }
  void Beep() override { sounds.push_back({0, 0}); }
  std::vector<Sound> sounds;
};

class FakeShell : public CommandInterpreter {
 public:
  int RunInteractive(const std::string& hostDirectory) override;
  std::vector<std::string> runs;       // directories the shell was started in
  std::function<void()> whileRunning;  // what the "sysop" does in the shell
};

// Ports with nothing behind them (every read gives 0xFF) until a UART is attached.
class OpenBusPorts : public Ports {
 public:
  std::uint8_t In(std::uint16_t) override { return 0xFF; }
  void Out(std::uint16_t, std::uint8_t) override {}
  InterruptHandler GetVector(int vector) override;
  void SetVector(int vector, InterruptHandler handler) override;

 private:
  InterruptHandler vectors_[256];
};

// Thrown when the code under test waits for input that the script never gives.
struct ScriptExhausted {};

class FakeMachine : public Machine {
 public:
  // root: the host directory that is drive C and the current directory.
  explicit FakeMachine(const std::string& root);
  ~FakeMachine() override;

  Video& video() override { return video_; }
  Console& console() override { return console_; }
  Keyboard& keyboard() override { return keyboard_; }
  Files& files() override { return *files_; }
  Clock& clock() override { return clock_; }
  Speaker& speaker() override { return speaker_; }
  CommandInterpreter& shell() override { return shell_; }
  Ports& ports() override { return *ports_; }
  LineEndpoint* line(int portIndex) override;
  void Idle(int milliseconds) override;
  void Sleep(int milliseconds) override;
  // Time passes up to the next scripted event: the line's state is whatever the script makes it.
  int WaitForOutput(int milliseconds) override;
  void Flush() override {}
  void DisableBreak() override { breakDisabled = true; }
  Journal& journal() override { return journal_; }
  void ReportEnding(std::string_view line) override { endings.emplace_back(line); }
  bool HasConsole() override { return hasConsole; }
  void OfferLine(int portIndex, const std::string& setting) override {
    offeredLines.push_back("COM" + std::to_string(portIndex + 1) + " " + setting);
  }
  bool LineGiven(int) override { return lineGiven; }
  void TellCaller(int portIndex, std::string_view text) override {
    toldCaller += "COM" + std::to_string(portIndex + 1) + " " + std::string(text);
  }

  // Script: an event runs when the fake clock reaches its time (elapsed
  // seconds after the moment it was added, whatever the local clock does);
  // Idle jumps the clock to the next event.
  void At(double secondsFromNow, std::function<void()> action);
  void TypeCaller(std::string_view bytes, double secondsFromNow = 0);
  void PressKey(std::uint16_t keyWord, double secondsFromNow = 0);
  void PressKeys(std::string_view characters, double secondsFromNow = 0);

  // Replace a device (fault injection, an emulated UART).
  void SetFiles(std::unique_ptr<Files> files) { files_ = std::move(files); }
  void SetPorts(std::unique_ptr<Ports> ports) { ports_ = std::move(ports); }
  DosFiles& dosFiles() { return *dosFiles_; }

  FakeClock clock_;
  FakeLine line_;  // COM1 and COM2 both lead here
  FakeKeyboard keyboard_;
  FakeSpeaker speaker_;
  FakeShell shell_;
  FakeJournal journal_;
  std::vector<std::string> endings;
  // What OfferLine was told ("COM1 fd:11"); whether the sysop named the lines.
  std::vector<std::string> offeredLines;
  bool lineGiven = true;
  std::string toldCaller;  // what TellCaller sent, each after "COMn "
  bool hasConsole = true;
  bool breakDisabled = false;
  // Idle calls that found nothing scheduled; past the limit ScriptExhausted is thrown.
  int idleWithoutEvents = 0;
  int idleLimit = 100000;
  // Every wait of the machine, counted, for tests of how often the door wakes.
  int idleCalls = 0;
  int sleepCalls = 0;
  int outputWaits = 0;

 private:
  struct Event {
    long long atMillis;
    std::function<void()> action;
  };
  void RunDueEvents();

  Video video_;
  Console console_;
  DosFiles* dosFiles_;
  std::unique_ptr<Files> files_;
  std::unique_ptr<Ports> ports_;
  std::vector<Event> events_;
};

}  // namespace inkpost::platform
