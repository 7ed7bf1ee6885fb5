// The I/O port space of a PC as the door uses it: the UARTs of COM1 (0x3F8,
// interrupt line 4) and COM2 (0x2F8, line 3), the master 8259 at 0x20/0x21,
// and the interrupt vector table. Everything else reads 0xFF (open bus).
//
// There are no threads: an interrupt is delivered at a service point, that
// is at reads of the UART's status and data registers and whenever the
// machine calls Service() (its idle points). A port whose endpoint the
// machine cannot give has no UART: its registers read 0xFF.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/line.h"
#include "platform/pic8259.h"
#include "platform/ports.h"
#include "platform/uart8250.h"

namespace inkpost::platform {

class PcPorts : public Ports {
 public:
  // lines(i): the endpoint behind COM(i+1), asked for on the first access
  // to that port's registers; null when there is none.
  explicit PcPorts(std::function<LineEndpoint*(int portIndex)> lines);
  // With a clock (milliseconds), the polls of a long send are also spaced at
  // least kMinPollGapMs apart: on a fast line a thousand status reads take
  // microseconds, and a poll that finds nothing is a wasted system call.
  PcPorts(std::function<LineEndpoint*(int portIndex)> lines, std::function<long long()> clock);

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;
  InterruptHandler GetVector(int vector) override;
  void SetVector(int vector, InterruptHandler handler) override;
  // The common case in runs: a UART that sends to its endpoint with no
  // transmitter or modem interrupt on hands the endpoint as many bytes as it
  // takes at once, with CTS read once a run. The endpoints are polled and
  // interrupts delivered as often as the byte-by-byte reads would.
  std::size_t SendWhileReady(std::uint16_t base, const std::uint8_t* data,
                             std::size_t size) override;
  // Polls of the endpoints, and modem status reads that ask the line itself
  // (a modem's DCD, or the first after a flush).
  std::uint64_t Looks() const override { return looks_; }

  // Moves what the endpoints have ready into the receive FIFOs, pushes their
  // queued output out, and delivers a pending interrupt.
  void Service();
  // Pushes bytes queued for the endpoints out.
  void FlushLines();

  Pic8259& pic() { return pic_; }

 private:
  struct SerialPort {
    std::uint16_t base;
    int interruptLine;
    bool resolved = false;
    std::unique_ptr<Uart8250> uart;  // null: no endpoint stands behind the port
  };
  static constexpr int kSerialPorts = static_cast<int>(kStandardSerialPorts.size());
  // A read of a status register polls the endpoint only every so many
  // accesses, so that a send loop does not make a system call per byte.
  static constexpr int kAccessesPerPoll = 1024;
  static constexpr long long kMinPollGapMs = 1;

  SerialPort* PortAt(std::uint16_t port, uart::Register& reg) {
    for (auto& p : serial_) {
      if (port >= p.base && port < p.base + uart::kRegisterCount) {
        reg = static_cast<uart::Register>(port - p.base);
        return &p;
      }
    }
    return nullptr;
  }
  Uart8250* UartOf(SerialPort& p) {
    return p.resolved ? p.uart.get() : Resolve(static_cast<int>(&p - serial_.data()));
  }
  Uart8250* Resolve(int index);
  // Runs at every status or data read, so it is kept to a few tests; the
  // endpoints themselves are polled only every kAccessesPerPoll reads.
  void ServiceAtAccess(Uart8250& accessed) {
    accessed.RetryTransmit();
    if (accessed.TransmitOrModemInterruptEnabled()) checkInterrupts_ = true;
    if (++accessesSincePoll_ >= kAccessesPerPoll) PollEndpoints();
    if (checkInterrupts_) DeliverInterrupt();
  }
  void PollEndpoints();
  bool UpdateRequests();  // true when any line is raised
  void DeliverInterrupt();
  std::vector<std::pair<int, InterruptHandler>>::iterator FindVector(int vector);

  std::function<LineEndpoint*(int)> lines_;
  std::function<long long()> clock_;
  long long lastPollMs_ = 0;
  std::array<SerialPort, kSerialPorts> serial_;
  Pic8259 pic_;
  // The vectors set so far (a program sets a few): every other one holds no handler.
  std::vector<std::pair<int, InterruptHandler>> vectors_;
  // Whether something happened since the last look that could make an
  // interrupt deliverable: a send loop then costs no interrupt bookkeeping.
  bool checkInterrupts_ = true;
  bool cpuInHandler_ = false;  // interrupts are off from entry until the handler returns
  int accessesSincePoll_ = kAccessesPerPoll;
  std::uint64_t looks_ = 0;
};

}  // namespace inkpost::platform
