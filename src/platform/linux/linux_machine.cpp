#include "platform/linux/linux_machine.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/linux/console_choice.h"
#include "platform/linux/device_probe.h"
#include "platform/linux/line_factory.h"
#include "platform/linux/standard_error.h"
#include "platform/linux/tcp_connect.h"

namespace inkpost::platform {
namespace {

constexpr char kBellText[] = "\a";
constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;
constexpr int kLastScreenDrainMs = 500;
// Work that never waits still shows its progress on both screens this often.
constexpr long long kBusyFlushMs = 100;
// A display that keeps the line full would otherwise repaint the sysop's
// screen at every wait for the line, a hundred whole screens a megabyte; no
// eye follows more than this many a second.
constexpr long long kFrameGapMs = 20;
constexpr unsigned kLooksPerClockCheck = 16;
constexpr long long kKeyReadGapMs = 2;
constexpr int kTellCallerTries = 20, kTellCallerPauseMs = 10;

const char* Environment(const char* name) { return std::getenv(name); }

std::string TerminalType() {
  const char* term = std::getenv("TERM");
  return term ? term : "";
}

// inherited: the descriptors the BBS passed. While the settings name nothing
// for COM1, a drop file may still name one of them (past standard I/O, which
// is often the sysop's own terminal) as the caller's line.
std::unique_ptr<RawTerminal> OpenConsole(const PlatformSettings& settings,
                                         const std::vector<int>& inherited) {
  constexpr int kFirstHanded = 3;
  std::vector<int> mayBeLines;
  if (!settings.linesGiven[0]) {
    for (int fd : inherited)
      if (fd >= kFirstHanded) mayBeLines.push_back(fd);
  }
  LinuxDeviceProbe probe;
  const std::optional<std::string> path = ChooseConsole(settings, probe, mayBeLines);
  return path ? RawTerminal::Open(*path) : nullptr;
}

std::vector<int> OpenDescriptors() {
  std::vector<int> open;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return open;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    int fd = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), fd);
    if (error == std::errc() && end == name.data() + name.size() && fd != dirfd(dir))
      open.push_back(fd);
  }
  closedir(dir);
  return open;
}

void RealSleep(int milliseconds) {
  constexpr long kNanosPerMilli = 1000000;
  constexpr int kMillisPerSecond = 1000;
  timespec left{milliseconds / kMillisPerSecond,
                (milliseconds % kMillisPerSecond) * kNanosPerMilli};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

LinuxMachine::LinuxMachine() : LinuxMachine(ReadPlatformSettings(Environment)) {}

LinuxMachine::LinuxMachine(const PlatformSettings& settings)
    : settings_(settings),
      inheritedDescriptors_(OpenDescriptors()),
      controllingTerminal_(LinuxDeviceProbe().TerminalAt(kControllingTerminalPath)),
      terminal_(OpenConsole(settings_, inheritedDescriptors_)),
      guard_(terminal_ ? TerminalGuard::Start(terminal_->fd(), terminal_->savedSettings(),
                                              RawTerminal::LeaveSequence())
                       : nullptr),
      decoder_(terminal_ ? std::make_unique<KeyDecoder>(TerminalType()) : nullptr),
      keyboard_([this] {
        // Long work looks at the keyboard but does not wait: both screens are
        // still brought up to date every so often. A display looks three
        // times a piece of lines, so only every few looks ask the clock, and
        // the terminal is read at most every few milliseconds; a wait reads
        // the keys itself. Keys already decoded wait for room, not for the
        // terminal.
        if (!decoded_.empty()) AddKeys();
        if (keyboardLooks_++ % kLooksPerClockCheck != 0) return;
        const long long now = MonotonicMilliseconds();
        if (now - lastFlushMs_ >= kBusyFlushMs) Flush();
        if (now - lastKeyReadMs_ < kKeyReadGapMs) return;
        lastKeyReadMs_ = now;
        ReadKeys();
        ExpireKeys();
      }),
      speaker_({[this] { RingBell(); }, [this](int ms) { Sleep(ms); }, MonotonicMilliseconds}),
      console_(video_, speaker_),
      shell_(
          terminal_.get(), settings_.shell, [this] { renderer_.Invalidate(); },
          [this] { return RefuseConsoleOnTheLine(); }),
      ports_([this](int portIndex) { return line(portIndex); }, MonotonicMilliseconds),
      log_(settings_.log) {
  RefuseConsoleOnTheLine();
  if (terminal_ && controllingTerminal_) {
    const std::optional<DeviceProbe::DeviceId> console =
        LinuxDeviceProbe().DeviceOf(terminal_->fd());
    consoleIsControllingTerminal_ = console && *console == *controllingTerminal_;
  }
  if (decoder_ && !decoder_->problem().empty())
    keysProblem_ = "the sysop's keys are not read: " + decoder_->problem();
  for (int drive = 0; drive < PlatformSettings::kDrives; ++drive) {
    if (!settings_.driveRoots[drive].empty())
      files_.SetDriveRoot(drive, settings_.driveRoots[drive]);
  }
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) != nullptr) files_.SetHostCurrentDirectory(cwd);
  if (terminal_) renderer_.SetSize(terminal_->Size());
  // Nothing of the door reads its own screen back: without a terminal to
  // show it on, it is not worked out at all.
  console_.SetKept(terminal_ != nullptr);
  if (!settings_.webDir.empty()) web_.emplace(settings_.webDir, settings_.webUrl);
}

LinuxMachine::~LinuxMachine() {
  // The last screen says why the door ended: give a terminal that is behind a
  // moment to take it, but no more.
  if (terminal_ && terminal_->Drain(kLastScreenDrainMs)) FlushTerminal();
  Flush();
  DropTerminal();
  TellStandardError();
}

void LinuxMachine::TellStandardError() {
  std::string text;
  for (const std::string& line : {ending_, consoleProblem_, keysProblem_, log_.problem()}) {
    if (!line.empty()) text += "inkpost: " + line + "\n";
  }
  if (text.empty() || StandardErrorIsTheLine()) return;
  // One write, so that a BBS collecting several doors' errors gets whole lines.
  while (write(STDERR_FILENO, text.data(), text.size()) < 0 && errno == EINTR) {
  }
}

bool LinuxMachine::StandardErrorIsTheLine() const {
  return platform::StandardErrorIsTheLine(settings_);
}

LineEndpoint* LinuxMachine::line(int portIndex) {
  if (portIndex < 0 || portIndex >= PlatformSettings::kSerialPorts) return nullptr;
  if (!lineTried_[portIndex]) {
    lineTried_[portIndex] = true;
    const std::string& setting = settings_.lines[portIndex];
    const std::optional<LineSetting> parsed = ParseLineSetting(setting);
    const std::optional<int> fd = parsed ? EndpointDescriptor(parsed->endpoint) : std::nullopt;
    const bool passed = !fd || *fd < 0 || std::ranges::count(inheritedDescriptors_, *fd) != 0;
    if (!setting.empty() && passed) {
      errno = 0;
      std::string problem;
      lines_[portIndex] = OpenLineEndpoint(setting, &problem);
      if (!lines_[portIndex]) {
        lineProblem_[portIndex] = !problem.empty() ? problem
                                  : errno != 0     ? std::strerror(errno)
                                                   : "cannot be opened";
      }
    } else if (!setting.empty()) {
      lineProblem_[portIndex] = "the BBS passed no such descriptor";
    }
  }
  return lines_[portIndex].get();
}

std::string LinuxMachine::LineProblem(int portIndex) {
  if (portIndex < 0 || portIndex >= PlatformSettings::kSerialPorts) return {};
  const std::string port = "COM" + std::to_string(portIndex + 1);
  const std::string variable = "INKPOST_" + port;
  const std::string& setting = settings_.lines[portIndex];
  if (setting.empty()) return port + ": no " + variable + " (or --line)";
  if (lineProblem_[portIndex].empty()) return {};
  const std::string where =
      settings_.linesGiven[portIndex] ? variable + " (or --line) is " + setting
      : lineOffered_[portIndex]
          ? "no " + variable + " (or --line), and the drop file's handle gives " + setting
          : "no " + variable + ", and " + setting;
  return port + ": " + where + ": " + lineProblem_[portIndex];
}

void LinuxMachine::OfferLine(int portIndex, const std::string& setting) {
  if (portIndex < 0 || portIndex >= PlatformSettings::kSerialPorts) return;
  if (settings_.linesGiven[portIndex] || lineTried_[portIndex]) return;
  settings_.lines[portIndex] = setting;
  lineOffered_[portIndex] = true;
  RefuseConsoleOnTheLine();
}

bool LinuxMachine::RefuseConsoleOnTheLine() {
  if (!terminal_) return false;
  LinuxDeviceProbe probe;
  // A console whose terminal cannot be told is taken for the line.
  const std::optional<DeviceProbe::DeviceId> console = probe.DeviceOf(terminal_->fd());
  if (console && !IsCallersLine(*console, settings_.lines, probe)) return false;
  std::string lines;
  for (int i = 0; i < PlatformSettings::kSerialPorts; ++i) {
    if (settings_.lines[i].empty()) continue;
    lines +=
        (lines.empty() ? "" : ", ") + ("COM" + std::to_string(i + 1)) + ": " + settings_.lines[i];
  }
  consoleProblem_ = "the sysop's console is the caller's line (" + lines +
                    "): refused, no sysop keys for this call";
  // The call log's own form of a time, for a line of no node's.
  const DateTime t = clock_.Now();
  const auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  log_.Append(std::to_string(t.year) + '-' + two(t.month) + '-' + two(t.day) + ' ' + two(t.hour) +
              ':' + two(t.minute) + ':' + two(t.second) + ' ' + consoleProblem_);
  DropTerminal();
  consoleIsControllingTerminal_ = false;  // its hang-up is the caller's
  decoded_.clear();
  keyboard_.Clear();
  return true;
}

bool LinuxMachine::LineGiven(int portIndex) {
  return portIndex >= 0 && portIndex < PlatformSettings::kSerialPorts &&
         settings_.linesGiven[portIndex];
}

void LinuxMachine::TellCaller(int portIndex, std::string_view text) {
  if (portIndex < 0 || portIndex >= PlatformSettings::kSerialPorts) return;
  if (!settings_.linesGiven[portIndex] && !lineOffered_[portIndex]) return;
  const std::optional<LineSetting> parsed = ParseLineSetting(settings_.lines[portIndex]);
  if (!parsed) return;
  const std::string& endpoint = parsed->endpoint;
  // A modem's device is never opened for this: it would raise DTR.
  if (endpoint != PlatformSettings::kStdio && !EndpointDescriptor(endpoint) &&
      !endpoint.starts_with(kTcpPrefix))
    return;
  LineEndpoint* endpointLine = line(portIndex);
  if (endpointLine == nullptr) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t sent = 0;
  // A short wait for a line that takes the bytes slowly; a dead one is left.
  for (int tries = 0; sent < text.size() && tries < kTellCallerTries; ++tries) {
    sent += endpointLine->Transmit(bytes + sent, text.size() - sent);
    if (!endpointLine->FlushTransmit()) return;
    if (sent < text.size()) RealSleep(kTellCallerPauseMs);
  }
  for (int tries = 0; tries < kTellCallerTries && endpointLine->FlushTransmit() &&
                      endpointLine->TransmitDescriptor() >= 0;
       ++tries)
    RealSleep(kTellCallerPauseMs);
}

void LinuxMachine::Flush() {
  lastFlushMs_ = MonotonicMilliseconds();
  // The caller first: a key's echo does not wait for the sysop's screen.
  ports_.FlushLines();
  FlushTerminal();
}

void LinuxMachine::FlushTerminal() {
  if (!terminal_) return;
  if (!terminal_->Pump()) return DropTerminal();
  // A terminal behind gets no frame now; once it catches up it is given the
  // screen as it is then, skipping what came and went meanwhile.
  if (terminal_->Behind()) return;
  lastFrameMs_ = MonotonicMilliseconds();
  const std::string bytes = renderer_.Update(video_);
  if (!bytes.empty() && !terminal_->Write(bytes)) DropTerminal();
}

void LinuxMachine::Idle(int milliseconds) {
  Flush();
  // The lines are read only when the wait saw them stir (or their modem
  // lines must be looked at): a key or a tick of the door's clock needs no
  // system call on a line.
  if (Wait(milliseconds, WaitFor::kInput).lineStirred) ports_.Service();
}

void LinuxMachine::Sleep(int milliseconds) {
  Flush();
  Wait(milliseconds, WaitFor::kTime);
}

int LinuxMachine::WaitForOutput(int milliseconds) {
  // The lines were just tried and refused bytes: only the console is brought
  // up to date, at a frame rate; a frame left out now is given once the gap
  // has passed, however long the line stays blocked.
  const long long start = MonotonicMilliseconds();
  const long long frameDue = lastFrameMs_ + kFrameGapMs;
  if (start >= frameDue) {
    FlushTerminal();
  } else if (terminal_) {
    milliseconds = static_cast<int>(std::min<long long>(milliseconds, frameDue - start));
  }
  // A pty frees room for its writer a while after a refusal without saying
  // it is writable: the line is tried again every so often, so that what it
  // takes is taken then, not only at the end of a long wait.
  // Such a wait also takes what the caller typed meanwhile, so that a key
  // that stops a display is seen within a second, not when the line frees.
  const bool retry = milliseconds > kRefusedRetryMs;
  Wait(retry ? kRefusedRetryMs : milliseconds, WaitFor::kOutput);
  if (retry && MonotonicMilliseconds() - start >= kRefusedRetryMs) {
    ports_.Service();
  } else if (retry) {
    ports_.FlushLines();
  }
  return static_cast<int>(std::min<long long>(MonotonicMilliseconds() - start, INT_MAX));
}

LinuxMachine::WaitResult LinuxMachine::Wait(int milliseconds, WaitFor what) {
  constexpr int kNotALine = -1;
  constexpr int kMaxSlots = 2 + 2 * PlatformSettings::kSerialPorts;
  const bool input = what == WaitFor::kInput;
  // Keys that found the buffer full are input as much as keys still to be
  // typed, once there is room for them.
  if (input && !decoded_.empty() && !keyboard_.Full()) {
    AddKeys();
    return {};
  }
  const long long start = MonotonicMilliseconds();
  long long deadline = start + std::max(milliseconds, 0);
  WaitResult result;
  for (bool first = true;; first = false) {
    std::array<pollfd, kMaxSlots> watched{};
    std::array<int, kMaxSlots> lineOfSlot{};
    std::size_t count = 0;
    auto watch = [&](int fd, short events, int line) {
      watched[count] = {fd, events, 0};
      lineOfSlot[count] = line;
      return count++;
    };
    constexpr std::size_t kNoSlot = kMaxSlots;
    const std::size_t signalSlot =
        signals_.fd() >= 0 ? watch(signals_.fd(), POLLIN, kNotALine) : kNoSlot;
    const bool watchTerminal = input && terminal_;
    const bool terminalBehind = terminal_ && terminal_->Behind();
    const std::size_t terminalSlot = watchTerminal || terminalBehind
                                         ? watch(terminal_->fd(),
                                                 static_cast<short>((watchTerminal ? POLLIN : 0) |
                                                                    (terminalBehind ? POLLOUT : 0)),
                                                 kNotALine)
                                         : kNoSlot;
    bool outputWatched = false;
    bool modemLinesLive = false;
    bool endUnread = false;
    long long lineWakeAt = LLONG_MAX;  // an endpoint has news then without a descriptor
    for (int i = 0; i < PlatformSettings::kSerialPorts; ++i) {
      if (!lines_[i]) continue;
      // A hung-up line stays readable for ever, so it is not watched; but the
      // hang-up may have come with the caller's last bytes, and until the
      // line has read them and its end the door must go on reading it.
      if (lineHungUp_[i]) {
        endUnread |= input && (lines_[i]->PollDescriptor() >= 0 || lines_[i]->WakeAt() == 0);
        continue;
      }
      if (input && lines_[i]->WakeAt() >= 0) {
        lineWakeAt = std::min(lineWakeAt, lines_[i]->WakeAt());
      }
      const int in = input ? lines_[i]->PollDescriptor() : -1;
      const int out = lines_[i]->TransmitDescriptor();
      if (in >= 0 && in == out) {
        watch(in, POLLIN | POLLOUT, i);
      } else {
        if (in >= 0) watch(in, POLLIN, i);
        if (out >= 0) watch(out, POLLOUT, i);
      }
      outputWatched |= out >= 0;
      modemLinesLive |= lines_[i]->ModemInputsLive();
    }
    if (first) {
      // What poll cannot report: DCD on a modem line (CLOCAL), and CTS held
      // off with nothing queued. Those are looked at in slices.
      if (input && modemLinesLive) deadline = std::min(deadline, start + kModemLineCheckMs);
      if (what == WaitFor::kOutput && !outputWatched) {
        deadline = std::min(deadline, start + kClearToSendCheckMs);
      }
    }

    const long long now = MonotonicMilliseconds();
    long long timeout = std::max(0LL, deadline - now);
    const int escapeLeft = input && decoder_ ? decoder_->MillisecondsToExpiry(now) : -1;
    if (escapeLeft >= 0) timeout = std::min<long long>(timeout, escapeLeft);
    if (lineWakeAt != LLONG_MAX) timeout = std::min(timeout, std::max(0LL, lineWakeAt - now));
    if (endUnread) timeout = 0;
    const int ready = count == 0 ? 0 : poll(watched.data(), count, static_cast<int>(timeout));
    if (count == 0 || (ready < 0 && errno != EINTR)) RealSleep(static_cast<int>(timeout));

    bool woken = false;
    std::array<bool, PlatformSettings::kSerialPorts> writable{};
    for (std::size_t slot = 0; ready > 0 && slot < count; ++slot) {
      const short events = watched[slot].revents;
      const int line = lineOfSlot[slot];
      if (line == kNotALine || events == 0) continue;
      if (events & kGone) {
        lineHungUp_[line] = true;
        woken = true;
      }
      if (events & POLLIN) woken |= input;
      if (events & POLLOUT) writable[line] = true;
      result.lineStirred = true;
    }
    if (std::find(writable.begin(), writable.end(), true) != writable.end()) {
      ports_.FlushLines();
      // A line still draining its queue would refuse the door's next byte:
      // the wait goes on without going back to the door for it.
      for (int i = 0; i < PlatformSettings::kSerialPorts; ++i)
        woken |= what == WaitFor::kOutput && writable[i] && !lines_[i]->Refusing();
    }
    const short terminalEvents =
        ready > 0 && terminalSlot != kNoSlot ? watched[terminalSlot].revents : 0;
    if (watchTerminal && (terminalEvents & ~POLLOUT) != 0) woken |= ReadKeys();
    if (terminalBehind && terminalEvents != 0) {
      terminal_->Writable();
      FlushTerminal();
    }
    if (ready > 0 && signalSlot != kNoSlot && watched[signalSlot].revents != 0) HandleSignals();
    if (input && escapeLeft >= 0) woken |= ExpireKeys();
    if (endUnread || (lineWakeAt != LLONG_MAX && MonotonicMilliseconds() >= lineWakeAt)) {
      result.lineStirred = true;
      return result;
    }
    if (woken) return result;
    if (MonotonicMilliseconds() >= deadline) {
      if (input && modemLinesLive) result.lineStirred = true;
      return result;
    }
  }
}

void LinuxMachine::HandleSignals() {
  const SignalWatch::Pending pending = signals_.Take();
  if (pending.hangUp) {
    EndOnSignal(HangUpIsTheCallers() ? SignalEnding::kCallerHungUp : SignalEnding::kTerminalHungUp);
  }
  if (pending.terminate) EndOnSignal(SignalEnding::kTerminated);
  if (pending.resized && terminal_) {
    renderer_.SetSize(terminal_->Size());
    Flush();
  }
}

bool LinuxMachine::ReadKeys() {
  if (!terminal_) return false;
  std::string bytes;
  const bool alive = terminal_->Read(bytes);
  // Checked again whenever keys come, before any of them is a sysop key.
  if (!bytes.empty() && RefuseConsoleOnTheLine()) return false;
  if (!bytes.empty()) decoder_->Push(bytes, MonotonicMilliseconds(), decoded_);
  if (!alive) DropTerminal();
  return AddKeys();
}

bool LinuxMachine::ExpireKeys() {
  if (!decoder_) return false;
  decoder_->Expire(MonotonicMilliseconds(), decoded_);
  return AddKeys();
}

bool LinuxMachine::AddKeys() {
  const bool any = !decoded_.empty();
  std::size_t moved = 0;
  while (moved < decoded_.size() && !keyboard_.Full()) keyboard_.Add(decoded_[moved++]);
  decoded_.erase(decoded_.begin(), decoded_.begin() + static_cast<std::ptrdiff_t>(moved));
  return any;
}

void LinuxMachine::DropTerminal() {
  console_.SetKept(false);
  terminal_.reset();
  guard_.reset();
  shell_.SetTerminal(nullptr);
}

void LinuxMachine::RingBell() {
  // A terminal that is behind misses the bell rather than queueing tunes.
  if (terminal_ && !terminal_->Behind() && !terminal_->Write(kBellText)) DropTerminal();
}

void LinuxMachine::EndOnSignal(SignalEnding ending) {
  // The ending runs once: a signal during its last pause changes nothing.
  if (signalEndAction_) std::exchange(signalEndAction_, nullptr)(ending);
}

// Only the sysop's own console, when it is the controlling terminal, hangs
// up as the sysop's: without it the controlling terminal is the caller's
// line or the BBS's pty of the call, which the BBS ends with the call.
bool LinuxMachine::HangUpIsTheCallers() { return !consoleIsControllingTerminal_; }

}  // namespace inkpost::platform
