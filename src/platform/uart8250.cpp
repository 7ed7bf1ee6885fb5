#include "platform/uart8250.h"

namespace inkpost::platform {

using uart::Register;
namespace ier = uart::ier;
namespace iir = uart::iir;
namespace fcr = uart::fcr;
namespace lcr = uart::lcr;
namespace mcr = uart::mcr;
namespace lsr = uart::lsr;
namespace msr = uart::msr;

namespace {
constexpr std::uint8_t kFormatBits =
    lcr::kWordLengthMask | lcr::kParityEnable | lcr::kEvenParity | lcr::kStickParity;
constexpr int kFirstWordLength = 5;
constexpr int kLowByteBits = 8;
constexpr std::uint16_t kLowByte = 0x00FF;
constexpr std::uint16_t kHighByte = 0xFF00;
// Receive trigger levels selected by FCR bits 6-7.
constexpr int kTriggerLevels[] = {1, 4, 8, 14};
constexpr int kTriggerShift = 6;
}  // namespace

Uart8250::Uart8250(LineEndpoint& line) : line_(line) {
  SampleModemInputs();
  msr_ &= static_cast<std::uint8_t>(~msr::kDeltas);  // the lines as found are no change
}

std::uint8_t Uart8250::ReadOther(Register reg) {
  switch (reg) {
    case Register::kData:
      return Dlab() ? static_cast<std::uint8_t>(divisor_ & kLowByte) : ReadRbr();
    case Register::kInterruptEnable:
      return Dlab() ? static_cast<std::uint8_t>(divisor_ >> kLowByteBits) : ier_;
    case Register::kInterruptId:
      return ReadIir();
    case Register::kLineControl:
      return lcr_;
    case Register::kModemControl:
      return mcr_;
    case Register::kLineStatus:
      return ReadLsr();
    case Register::kModemStatus:
      return ReadMsr();
    case Register::kScratch:
      return scratch_;
  }
  return uart::kOpenBus;
}

void Uart8250::Write(Register reg, std::uint8_t value) {
  setUp_ = true;
  switch (reg) {
    case Register::kData:
      if (Dlab()) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & kHighByte) | value);
      } else {
        WriteThr(value);
      }
      return;
    case Register::kInterruptEnable:
      if (Dlab()) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & kLowByte) | (value << kLowByteBits));
      } else {
        WriteIer(value);
      }
      return;
    case Register::kInterruptId:
      WriteFcr(value);
      return;
    case Register::kLineControl:
      WriteLcr(value);
      return;
    case Register::kModemControl:
      WriteMcr(value);
      return;
    case Register::kLineStatus:
    case Register::kModemStatus:
      return;  // read-only here
    case Register::kScratch:
      scratch_ = value;
      return;
  }
}

std::uint8_t Uart8250::ReadRbr() {
  if (rxCount_ > 0) {
    rbr_ = rx_[rxHead_];
    rxHead_ = (rxHead_ + 1) % uart::kFifoSize;
    --rxCount_;
  }
  return rbr_;
}

std::uint8_t Uart8250::CurrentIir() const {
  if ((ier_ & ier::kLineStatus) && overrun_) return iir::kLineStatus;
  if ((ier_ & ier::kReceivedData) && rxCount_ > 0) {
    return FifosEnabled() && rxCount_ < TriggerLevel() ? iir::kCharacterTimeout
                                                       : iir::kReceivedData;
  }
  if ((ier_ & ier::kThrEmpty) && thrInterrupt_) return iir::kThrEmpty;
  if ((ier_ & ier::kModemStatus) && (msr_ & msr::kDeltas)) return iir::kModemStatus;
  return iir::kNonePending;
}

std::uint8_t Uart8250::ReadIir() {
  const std::uint8_t id = CurrentIir();
  // Reading IIR is what acknowledges a transmitter-empty interrupt.
  if (id == iir::kThrEmpty) thrInterrupt_ = false;
  return static_cast<std::uint8_t>(id | (FifosEnabled() ? iir::kFifosEnabled : 0));
}

void Uart8250::SampleModemInputs() {
  if (modemInputsKnown_) return;
  std::uint8_t inputs = 0;
  if (Loopback()) {
    if (mcr_ & mcr::kRts) inputs |= msr::kCts;
    if (mcr_ & mcr::kDtr) inputs |= msr::kDsr;
    if (mcr_ & mcr::kOut1) inputs |= msr::kRi;
    if (mcr_ & mcr::kOut2) inputs |= msr::kDcd;
  } else {
    inputs |= msr::kDsr;
    if (line_.ClearToSend()) inputs |= msr::kCts;
    if (line_.Carrier()) inputs |= msr::kDcd;
  }
  std::uint8_t deltas = msr_ & msr::kDeltas;
  const std::uint8_t old = msr_;
  if ((old ^ inputs) & msr::kCts) deltas |= msr::kDeltaCts;
  if ((old ^ inputs) & msr::kDsr) deltas |= msr::kDeltaDsr;
  if ((old ^ inputs) & msr::kDcd) deltas |= msr::kDeltaDcd;
  if ((old & msr::kRi) && !(inputs & msr::kRi)) deltas |= msr::kTrailingRi;
  msr_ = static_cast<std::uint8_t>(inputs | deltas);
  modemInputsKnown_ = !Loopback() && !line_.ModemInputsLive();
}

void Uart8250::WriteThr(std::uint8_t value) {
  thrInterrupt_ = false;
  if (Loopback()) {
    if (!PushReceived(value)) overrun_ = true;
    thrInterrupt_ = true;
    return;
  }
  RetryTransmit();
  if (thr_) {
    thr_ = value;  // the driver did not wait for THRE: the held byte is overwritten
    return;
  }
  if (line_.Transmit(&value, 1) == 1) {
    thrInterrupt_ = true;
  } else {
    thr_ = value;
  }
}

std::size_t Uart8250::TransmitRun(const std::uint8_t* data, std::size_t size) {
  if (!(ReadMsr() & msr::kCts)) return 0;
  if (!(ReadLsr() & lsr::kThrEmpty)) return 0;
  const std::size_t taken = line_.Transmit(data, size);
  if (taken > 0) thrInterrupt_ = true;
  return taken;
}

void Uart8250::RetryHeldByte() {
  if (line_.Transmit(&*thr_, 1) == 1) {
    thr_.reset();
    thrInterrupt_ = true;
  }
}

void Uart8250::WriteIer(std::uint8_t value) {
  const bool wasEnabled = (ier_ & ier::kThrEmpty) != 0;
  ier_ = value & ier::kWritable;
  // Enabling the transmitter interrupt with THR already empty raises it at once.
  if (!wasEnabled && (ier_ & ier::kThrEmpty) && !thr_) thrInterrupt_ = true;
}

void Uart8250::WriteFcr(std::uint8_t value) {
  const bool enableChanged = ((fcr_ ^ value) & fcr::kEnable) != 0;
  if (enableChanged || (value & fcr::kClearReceive)) {
    rxCount_ = 0;
    rxHead_ = 0;
  }
  if (enableChanged || (value & fcr::kClearTransmit)) thr_.reset();
  // The transmit FIFO's reset reaches the bytes the endpoint still queues.
  if (value & fcr::kClearTransmit) line_.DropOutput();
  fcr_ = value & (fcr::kEnable | fcr::kTriggerMask);
}

int Uart8250::TriggerLevel() const {
  return kTriggerLevels[(fcr_ & fcr::kTriggerMask) >> kTriggerShift];
}

void Uart8250::WriteLcr(std::uint8_t value) {
  lcr_ = value;
  if (!Dlab()) ApplyLineFormat();
}

void Uart8250::ApplyLineFormat() {
  const std::uint8_t format = lcr_ & kFormatBits;
  if (divisor_ == 0) return;  // no speed until a divisor is latched
  if (appliedFormat_ == format && appliedDivisor_ == divisor_) return;
  appliedFormat_ = format;
  appliedDivisor_ = divisor_;
  const bool even =
      (format & lcr::kParityEnable) && (format & lcr::kEvenParity) && !(format & lcr::kStickParity);
  line_.Configure(uart::kClockHz / divisor_, kFirstWordLength + (format & lcr::kWordLengthMask),
                  even);
}

void Uart8250::WriteMcr(std::uint8_t value) {
  mcr_ = value & mcr::kWritable;
  if (!Loopback()) {
    const std::uint8_t lines = mcr_ & (mcr::kDtr | mcr::kRts);
    if (appliedModemControl_ != lines) {
      appliedModemControl_ = lines;
      line_.SetModemControl((lines & mcr::kDtr) != 0, (lines & mcr::kRts) != 0);
    }
  }
  modemInputsKnown_ = false;  // loopback may have come or gone
  SampleModemInputs();
}

bool Uart8250::PushReceived(std::uint8_t value) {
  if (rxCount_ >= ReceiveCapacity()) return false;
  rx_[(rxHead_ + rxCount_) % uart::kFifoSize] = value;
  ++rxCount_;
  return true;
}

std::size_t Uart8250::PollReceive() {
  modemInputsKnown_ = false;
  if (Loopback()) return 0;  // the receiver hears only the transmitter
  std::size_t n = 0;
  const int room = ReceiveCapacity() - rxCount_;
  if (room > 0 && setUp_) {
    std::uint8_t bytes[uart::kFifoSize];
    n = line_.Receive(bytes, static_cast<std::size_t>(room));
    for (std::size_t i = 0; i < n; ++i) PushReceived(bytes[i]);
  }
  if (ier_ & ier::kModemStatus) SampleModemInputs();
  return n;
}

bool Uart8250::InterruptAsserted() { return CurrentIir() != iir::kNonePending; }

}  // namespace inkpost::platform
