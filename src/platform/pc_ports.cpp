#include "platform/pc_ports.h"

#include <algorithm>
#include <utility>

namespace inkpost::platform {

namespace {
constexpr std::uint8_t kVectorMask = 0xFF;

bool ServicedOnRead(uart::Register reg) {
  return reg == uart::Register::kLineStatus || reg == uart::Register::kData ||
         reg == uart::Register::kModemStatus;
}
}  // namespace

PcPorts::PcPorts(std::function<LineEndpoint*(int portIndex)> lines)
    : PcPorts(std::move(lines), nullptr) {}

PcPorts::PcPorts(std::function<LineEndpoint*(int portIndex)> lines,
                 std::function<long long()> clock)
    : lines_(std::move(lines)), clock_(std::move(clock)) {
  for (int i = 0; i < kSerialPorts; ++i) {
    serial_[i].base = kStandardSerialPorts[i].baseAddress;
    serial_[i].interruptLine = kStandardSerialPorts[i].interruptLine;
  }
}

Uart8250* PcPorts::Resolve(int index) {
  SerialPort& p = serial_[index];
  if (!p.resolved) {
    p.resolved = true;
    if (LineEndpoint* line = lines_ ? lines_(index) : nullptr) {
      p.uart = std::make_unique<Uart8250>(*line);
    }
  }
  return p.uart.get();
}

std::uint8_t PcPorts::In(std::uint16_t port) {
  if (port == pic::kCommandPort) return pic_.ReadCommand();
  if (port == pic::kMaskPort) return pic_.ReadMask();
  uart::Register reg;
  SerialPort* p = PortAt(port, reg);
  if (p == nullptr) return uart::kOpenBus;
  Uart8250* u = UartOf(*p);
  if (u == nullptr) return uart::kOpenBus;
  if (ServicedOnRead(reg)) ServiceAtAccess(*u);
  // A modem status read that asks the line itself is a look at it too.
  if (reg == uart::Register::kModemStatus && !u->ModemInputsKnown()) ++looks_;
  return u->Read(reg);
}

void PcPorts::Out(std::uint16_t port, std::uint8_t value) {
  if (port == pic::kCommandPort || port == pic::kMaskPort) checkInterrupts_ = true;
  if (port == pic::kCommandPort) {
    pic_.WriteCommand(value);
    return;
  }
  if (port == pic::kMaskPort) {
    pic_.WriteMask(value);
    return;
  }
  uart::Register reg;
  SerialPort* p = PortAt(port, reg);
  if (p == nullptr) return;
  Uart8250* u = UartOf(*p);
  if (u == nullptr) return;
  // A byte for THR changes nothing an interrupt depends on, unless the
  // transmitter interrupt is on or the byte loops back to the receiver.
  if (reg != uart::Register::kData || u->TransmitOrModemInterruptEnabled() || u->Loopback()) {
    checkInterrupts_ = true;
  }
  u->Write(reg, value);
}

InterruptHandler PcPorts::GetVector(int vector) {
  const auto set = FindVector(vector);
  return set == vectors_.end() ? InterruptHandler() : set->second;
}

void PcPorts::SetVector(int vector, InterruptHandler handler) {
  const auto set = FindVector(vector);
  if (set != vectors_.end()) {
    set->second = std::move(handler);
  } else {
    vectors_.emplace_back(vector & kVectorMask, std::move(handler));
  }
  checkInterrupts_ = true;
}

std::vector<std::pair<int, InterruptHandler>>::iterator PcPorts::FindVector(int vector) {
  return std::find_if(vectors_.begin(), vectors_.end(),
                      [vector](const auto& v) { return v.first == (vector & kVectorMask); });
}

std::size_t PcPorts::SendWhileReady(std::uint16_t base, const std::uint8_t* data,
                                    std::size_t size) {
  uart::Register reg;
  SerialPort* p = PortAt(base, reg);
  Uart8250* u = p != nullptr && reg == uart::Register::kData ? UartOf(*p) : nullptr;
  if (u == nullptr || !u->TakesRuns()) return Ports::SendWhileReady(base, data, size);
  u->StartRun();
  constexpr int kReadsPerByte = 2;  // MSR and LSR
  const std::uint64_t looks = looks_;
  std::size_t sent = 0;
  while (sent < size) {
    const int reads = std::max(kAccessesPerPoll - accessesSincePoll_, kReadsPerByte);
    const std::size_t run = std::min(size - sent, static_cast<std::size_t>(reads / kReadsPerByte));
    ServiceAtAccess(*u);
    if (looks_ != looks) break;
    const std::size_t taken = u->TransmitRun(data + sent, run);
    sent += taken;
    accessesSincePoll_ += static_cast<int>(taken) * kReadsPerByte;
    if (taken < run) break;
    if (accessesSincePoll_ >= kAccessesPerPoll) PollEndpoints();
    if (checkInterrupts_) DeliverInterrupt();
  }
  return sent;
}

void PcPorts::PollEndpoints() {
  accessesSincePoll_ = 0;
  if (clock_) {
    const long long now = clock_();
    if (now - lastPollMs_ < kMinPollGapMs) return;
    lastPollMs_ = now;
  }
  ++looks_;
  for (auto& p : serial_) {
    if (!p.uart) continue;
    if (p.uart->PollReceive() > 0) checkInterrupts_ = true;
    p.uart->RetryTransmit();
    if (p.uart->TransmitOrModemInterruptEnabled()) checkInterrupts_ = true;
  }
}

void PcPorts::Service() {
  accessesSincePoll_ = 0;
  ++looks_;
  for (auto& p : serial_) {
    if (!p.uart) continue;
    p.uart->RetryTransmit();
    p.uart->line().FlushTransmit();
    p.uart->PollReceive();
  }
  checkInterrupts_ = true;
  DeliverInterrupt();
}

void PcPorts::FlushLines() {
  for (auto& p : serial_) {
    if (!p.uart) continue;
    p.uart->RetryTransmit();
    p.uart->line().FlushTransmit();
    p.uart->ForgetModemInputs();
  }
}

bool PcPorts::UpdateRequests() {
  bool any = false;
  for (auto& p : serial_) {
    const bool raised = p.uart && p.uart->Out2() && p.uart->InterruptAsserted();
    pic_.SetRequest(p.interruptLine, raised);
    any |= raised;
  }
  return any;
}

void PcPorts::DeliverInterrupt() {
  if (cpuInHandler_) return;
  checkInterrupts_ = false;
  // The UARTs are the only devices on the 8259: no request, nothing to look up.
  if (!UpdateRequests()) return;
  const int line = pic_.PendingLine();
  if (line < 0) return;
  const int vector = pic_.VectorOf(line);
  // A copy: the handler may replace its own vector.
  InterruptHandler handler = GetVector(vector);
  if (!handler) return;  // no one to run: the request stays until someone installs one
  pic_.Acknowledge(line);
  cpuInHandler_ = true;
  struct Iret {
    bool& flag;
    ~Iret() { flag = false; }
  } iret{cpuInHandler_};
  checkInterrupts_ = true;  // look again once the handler is done
  handler();
}

}  // namespace inkpost::platform
