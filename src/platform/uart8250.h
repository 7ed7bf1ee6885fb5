// A 16550A UART (register-compatible with the 8250 and 16450), with a line
// endpoint where the RS-232 connector would be.
// Departures on purpose:
// - received bytes wait in the endpoint until the receive FIFO has room, so
//   the UART never overruns; the error bits of the line status stay 0;
// - the receive trigger level is kept but not waited for: data below it
//   interrupts at the next service point as the character time-out would;
// - a byte written to THR goes to the endpoint at once; THR stays full only
//   while the endpoint refuses bytes (a peer that does not read); clearing
//   the transmit FIFO drops what the endpoint still queues;
// - in loopback the endpoint's DTR and RTS are left as they were, since
//   dropping DTR would hang up the call;
// - odd and stick parity are passed on as no parity; DSR reads on, RI off.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/line.h"

namespace inkpost::platform {

namespace uart {
// Register offsets from the base address.
enum class Register : std::uint8_t {
  kData = 0,             // RBR on read, THR on write; DLL with DLAB
  kInterruptEnable = 1,  // IER; DLM with DLAB
  kInterruptId = 2,      // IIR on read, FCR on write
  kLineControl = 3,
  kModemControl = 4,
  kLineStatus = 5,
  kModemStatus = 6,
  kScratch = 7,
};
constexpr int kRegisterCount = 8;

namespace ier {
constexpr std::uint8_t kReceivedData = 0x01;
constexpr std::uint8_t kThrEmpty = 0x02;
constexpr std::uint8_t kLineStatus = 0x04;
constexpr std::uint8_t kModemStatus = 0x08;
constexpr std::uint8_t kWritable = 0x0F;
}  // namespace ier
namespace iir {
constexpr std::uint8_t kNonePending = 0x01;  // no interrupt pending
constexpr std::uint8_t kModemStatus = 0x00;
constexpr std::uint8_t kThrEmpty = 0x02;
constexpr std::uint8_t kReceivedData = 0x04;
constexpr std::uint8_t kLineStatus = 0x06;
constexpr std::uint8_t kCharacterTimeout = 0x0C;
constexpr std::uint8_t kIdMask = 0x0F;
constexpr std::uint8_t kFifosEnabled = 0xC0;
}  // namespace iir
namespace fcr {
constexpr std::uint8_t kEnable = 0x01;
constexpr std::uint8_t kClearReceive = 0x02;
constexpr std::uint8_t kClearTransmit = 0x04;
constexpr std::uint8_t kTriggerMask = 0xC0;
constexpr std::uint8_t kTrigger14 = 0xC0;
}  // namespace fcr
namespace lcr {
constexpr std::uint8_t kWordLengthMask = 0x03;
constexpr std::uint8_t kTwoStopBits = 0x04;
constexpr std::uint8_t kParityEnable = 0x08;
constexpr std::uint8_t kEvenParity = 0x10;
constexpr std::uint8_t kStickParity = 0x20;
constexpr std::uint8_t kBreak = 0x40;
constexpr std::uint8_t kDlab = 0x80;
}  // namespace lcr
namespace mcr {
constexpr std::uint8_t kDtr = 0x01;
constexpr std::uint8_t kRts = 0x02;
constexpr std::uint8_t kOut1 = 0x04;
constexpr std::uint8_t kOut2 = 0x08;  // gates INTR onto the interrupt line
constexpr std::uint8_t kLoopback = 0x10;
constexpr std::uint8_t kWritable = 0x1F;
}  // namespace mcr
namespace lsr {
constexpr std::uint8_t kDataReady = 0x01;
constexpr std::uint8_t kOverrun = 0x02;
constexpr std::uint8_t kThrEmpty = 0x20;
constexpr std::uint8_t kTransmitterEmpty = 0x40;
}  // namespace lsr
namespace msr {
constexpr std::uint8_t kDeltaCts = 0x01;
constexpr std::uint8_t kDeltaDsr = 0x02;
constexpr std::uint8_t kTrailingRi = 0x04;
constexpr std::uint8_t kDeltaDcd = 0x08;
constexpr std::uint8_t kCts = 0x10;
constexpr std::uint8_t kDsr = 0x20;
constexpr std::uint8_t kRi = 0x40;
constexpr std::uint8_t kDcd = 0x80;
constexpr std::uint8_t kDeltas = 0x0F;
}  // namespace msr

constexpr long kClockHz = 115200;  // the 1.8432 MHz crystal divided by 16
constexpr int kFifoSize = 16;
constexpr std::uint8_t kOpenBus = 0xFF;  // what a read gives where no device answers
}  // namespace uart

class Uart8250 {
 public:
  explicit Uart8250(LineEndpoint& line);

  // The status registers are read once or twice for every byte sent: kept inline.
  std::uint8_t Read(uart::Register reg) {
    if (reg == uart::Register::kLineStatus) return ReadLsr();
    if (reg == uart::Register::kModemStatus) return ReadMsr();
    return ReadOther(reg);
  }
  void Write(uart::Register reg, std::uint8_t value);

  // Moves what the endpoint has ready into the receive FIFO, as far as it has
  // room, and retries a byte the endpoint refused. Until the program first
  // writes to the UART, the caller's bytes stay in the endpoint: a presence
  // test reads the data register, and a caller who typed before the program
  // started would lose that key to it.
  // Returns how many bytes came in.
  std::size_t PollReceive();
  void RetryTransmit() {
    if (thr_) RetryHeldByte();
  }
  // Whether bytes for THR may go to the endpoint in runs: nothing but the
  // endpoint sees them (no loopback, no divisor latch, no transmitter or
  // modem status interrupt to raise between them).
  bool TakesRuns() const {
    return !Loopback() && !Dlab() && (ier_ & (uart::ier::kThrEmpty | uart::ier::kModemStatus)) == 0;
  }
  // What MSR, LSR and THR would do for each byte while CTS is on and THR
  // empties at once: the endpoint takes as many as it can. Returns how many.
  std::size_t TransmitRun(const std::uint8_t* data, std::size_t size);
  // A run of THR writes is coming: the program has the port in use.
  void StartRun() { setUp_ = true; }
  // The endpoint may have changed CTS or DCD (after it flushed, say).
  void ForgetModemInputs() { modemInputsKnown_ = false; }
  // False while a modem status read asks the line (every read, for live modem lines).
  bool ModemInputsKnown() const { return modemInputsKnown_; }
  LineEndpoint& line() { return line_; }

  // The INTR output (before the OUT2 gate).
  bool InterruptAsserted();
  bool Out2() const { return (mcr_ & uart::mcr::kOut2) != 0; }
  bool Loopback() const { return (mcr_ & uart::mcr::kLoopback) != 0; }
  // Interrupts that can arise without new received data or a register write.
  bool TransmitOrModemInterruptEnabled() const {
    return (ier_ & (uart::ier::kThrEmpty | uart::ier::kModemStatus)) != 0;
  }

 private:
  std::uint8_t ReadRbr();
  std::uint8_t ReadIir();
  std::uint8_t ReadOther(uart::Register reg);
  std::uint8_t ReadLsr() {
    std::uint8_t value = 0;
    if (rxCount_ > 0) value |= uart::lsr::kDataReady;
    if (overrun_) value |= uart::lsr::kOverrun;
    if (!thr_) value |= uart::lsr::kThrEmpty | uart::lsr::kTransmitterEmpty;
    overrun_ = false;
    return value;
  }
  std::uint8_t ReadMsr() {
    if (!modemInputsKnown_) SampleModemInputs();
    const std::uint8_t value = msr_;
    msr_ &= static_cast<std::uint8_t>(~uart::msr::kDeltas);
    return value;
  }
  void WriteThr(std::uint8_t value);
  void WriteIer(std::uint8_t value);
  void WriteFcr(std::uint8_t value);
  void WriteLcr(std::uint8_t value);
  void WriteMcr(std::uint8_t value);

  bool Dlab() const { return (lcr_ & uart::lcr::kDlab) != 0; }
  bool FifosEnabled() const { return (fcr_ & uart::fcr::kEnable) != 0; }
  int ReceiveCapacity() const { return FifosEnabled() ? uart::kFifoSize : 1; }
  int TriggerLevel() const;
  bool PushReceived(std::uint8_t value);
  std::uint8_t CurrentIir() const;
  void SampleModemInputs();
  void RetryHeldByte();
  void ApplyLineFormat();

  LineEndpoint& line_;
  std::array<std::uint8_t, uart::kFifoSize> rx_{};
  int rxHead_ = 0;
  int rxCount_ = 0;
  std::uint8_t rbr_ = 0;             // a read of an empty FIFO repeats the last byte
  std::optional<std::uint8_t> thr_;  // a byte the endpoint has not taken yet
  bool thrInterrupt_ = false;
  bool overrun_ = false;
  std::uint8_t ier_ = 0;
  std::uint8_t fcr_ = 0;
  std::uint8_t lcr_ = 0;
  std::uint8_t mcr_ = 0;
  std::uint8_t msr_ = 0;           // inputs in bits 4-7, deltas since the last read in 0-3
  bool modemInputsKnown_ = false;  // msr_ holds them until the endpoint is polled again
  bool setUp_ = false;             // the program has written to a register
  std::uint8_t scratch_ = 0;
  std::uint16_t divisor_ = 0;
  // What the endpoint was last told, so that it is told only of changes.
  std::optional<std::uint8_t> appliedModemControl_;
  std::optional<std::uint8_t> appliedFormat_;
  std::uint16_t appliedDivisor_ = 0;
};

}  // namespace inkpost::platform
