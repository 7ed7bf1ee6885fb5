#include "platform/fake/fake_machine.h"

#include <algorithm>

#include "platform/pc_ports.h"

namespace inkpost::platform {

namespace {

constexpr long long kMillisPerDay = 86400000LL;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

DateTime FakeClock::Now() {
  const long long days = millis_ >= 0 ? millis_ / kMillisPerDay : (millis_ + 1) / kMillisPerDay - 1;
  const long long ms = millis_ - days * kMillisPerDay;
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  const long long secs = ms / 1000;
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  return t;
}

void FakeClock::Set(DateTime when) {
  millis_ = DaysFromCivil(when.year, when.month, when.day) * kMillisPerDay +
            (when.hour * 3600LL + when.minute * 60 + when.second) * 1000;
}

void FakeLine::Configure(long b, int bits, bool parity) {
  baud = b;
  dataBits = bits;
  evenParity = parity;
}

void FakeLine::SetModemControl(bool d, bool r) {
  dtr = d;
  rts = r;
}

std::size_t FakeLine::Receive(std::uint8_t* buffer, std::size_t size) {
  if (onReceive) onReceive(*this);
  const std::size_t n = std::min(size, incoming.size());
  std::copy_n(incoming.begin(), n, buffer);
  incoming.erase(0, n);
  return n;
}

std::size_t FakeLine::Transmit(const std::uint8_t* data, std::size_t size) {
  if (!carrier || full) return 0;
  sent.append(reinterpret_cast<const char*>(data), size);
  return size;
}

std::uint16_t FakeKeyboard::Read() {
  if (keys.empty()) return 0;
  const std::uint16_t k = keys.front();
  keys.pop_front();
  return k;
}

int FakeShell::RunInteractive(const std::string& hostDirectory) {
  runs.push_back(hostDirectory);
  if (whileRunning) whileRunning();
  return 0;
}

InterruptHandler OpenBusPorts::GetVector(int vector) { return vectors_[vector & 0xFF]; }
void OpenBusPorts::SetVector(int vector, InterruptHandler handler) {
  vectors_[vector & 0xFF] = std::move(handler);
}

FakeMachine::FakeMachine(const std::string& root)
    : console_(video_, speaker_),
      ports_(std::make_unique<PcPorts>([this](int portIndex) { return line(portIndex); })) {
  auto files = std::make_unique<DosFiles>();
  files->SetDriveRoot(2, root);
  files->SetHostCurrentDirectory(root);
  files->SelectDrive(2);
  dosFiles_ = files.get();
  files_ = std::move(files);
  clock_.Set({1994, 3, 15, 10, 0, 0});
}

FakeMachine::~FakeMachine() = default;

LineEndpoint* FakeMachine::line(int portIndex) {
  return portIndex == 0 || portIndex == 1 ? &line_ : nullptr;
}

void FakeMachine::At(double secondsFromNow, std::function<void()> action) {
  events_.push_back(
      {clock_.elapsedMillis() + static_cast<long long>(secondsFromNow * 1000), std::move(action)});
  std::stable_sort(events_.begin(), events_.end(),
                   [](const Event& a, const Event& b) { return a.atMillis < b.atMillis; });
}

void FakeMachine::TypeCaller(std::string_view bytes, double secondsFromNow) {
  At(secondsFromNow, [this, text = std::string(bytes)] { line_.incoming += text; });
}

void FakeMachine::PressKey(std::uint16_t keyWord, double secondsFromNow) {
  At(secondsFromNow, [this, keyWord] { keyboard_.keys.push_back(keyWord); });
}

void FakeMachine::PressKeys(std::string_view characters, double secondsFromNow) {
  At(secondsFromNow, [this, text = std::string(characters)] {
    for (char c : text) keyboard_.keys.push_back(static_cast<std::uint8_t>(c));
  });
}

void FakeMachine::RunDueEvents() {
  while (!events_.empty() && events_.front().atMillis <= clock_.elapsedMillis()) {
    auto action = std::move(events_.front().action);
    events_.erase(events_.begin());
    action();
  }
}

// The emulated UART takes caller bytes at idle points, as the Linux machine's does.
static void ServicePorts(Ports& ports) {
  if (auto* pc = dynamic_cast<PcPorts*>(&ports)) pc->Service();
}

void FakeMachine::Sleep(int milliseconds) {
  ++sleepCalls;
  clock_.AdvanceMilliseconds(milliseconds);
}

int FakeMachine::WaitForOutput(int milliseconds) {
  ++outputWaits;
  RunDueEvents();
  long long waited = std::max(milliseconds, 0);
  if (!events_.empty())
    waited = std::min(waited, events_.front().atMillis - clock_.elapsedMillis());
  clock_.AdvanceMilliseconds(waited);
  RunDueEvents();
  return static_cast<int>(waited);
}

void FakeMachine::Idle(int milliseconds) {
  ++idleCalls;
  RunDueEvents();
  const std::size_t waiting = line_.incoming.size();
  ServicePorts(*ports_);
  const bool inputWaiting =
      !line_.incoming.empty() || line_.incoming.size() != waiting || !keyboard_.keys.empty();
  if (inputWaiting) return;
  if (events_.empty()) {
    if (++idleWithoutEvents > idleLimit) throw ScriptExhausted{};
    clock_.AdvanceMilliseconds(milliseconds);
    return;
  }
  const long long next = events_.front().atMillis;
  clock_.AdvanceMilliseconds(std::min<long long>(milliseconds, next - clock_.elapsedMillis()));
  RunDueEvents();
  ServicePorts(*ports_);
}

}  // namespace inkpost::platform
