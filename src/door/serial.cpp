// The serial port driver: an 8250/16450/16550 UART programmed through the
// I/O ports, a receive interrupt handler filling a 1200-byte ring buffer,
// sends with CTS flow control, and the carrier watch.
//
// Two choices of our own:
// - A send that cannot go on (CTS held off, THR never empty: a modem or a
//   caller that no longer takes bytes) is given kSendStallLimitMs of machine
//   time; then, or as soon as the carrier drops during the wait, the line
//   counts as gone and LostCarrier ends the door.
// - The reader holds the receive interrupt off (IER 0) while it takes a byte
//   and moves tail, so that the handler's overflow step never moves tail at
//   the same moment.
#include "door/serial.h"

#include <array>

#include "door/door_exit.h"
#include "platform/pic8259.h"
#include "platform/uart8250.h"

namespace inkpost::door {

namespace {

namespace ier = platform::uart::ier;
namespace lsr = platform::uart::lsr;
namespace mcr = platform::uart::mcr;
namespace msr = platform::uart::msr;
namespace lcr = platform::uart::lcr;
namespace fcr = platform::uart::fcr;
namespace pic = platform::pic;
using Reg = platform::uart::Register;

constexpr int kLastPortIndex = 3;
constexpr int kLowestInterruptLine = 2;  // for the third and fourth port
constexpr int kHighestInterruptLine = 7;
constexpr int kVectorOfLineZero = 8;  // the master 8259's vectors start here

struct SpeedEntry {
  std::int32_t speed;
  std::uint16_t divisor;  // 115200 / speed
};
constexpr std::array<SpeedEntry, 9> kSpeedTable{{
    {300, 384},
    {1200, 96},
    {2400, 48},
    {4800, 24},
    {9600, 12},
    {19200, 6},
    {38400, 3},
    {57600, 2},
    {115200, 1},
}};
// A line without a speed of its own (a pty, a socket, standard input/output)
// takes any speed the drop file names; the UART is given the fastest divisor.
constexpr SpeedEntry kAnySpeed{0, 1};

constexpr int kFirstDataBits = 5;
constexpr int kLastDataBits = 8;
constexpr int kParityNone = 0;
constexpr int kParityEven = 1;

constexpr std::uint8_t kFifoOnTrigger14 = fcr::kEnable | fcr::kTrigger14;        // 0xC1
constexpr std::uint8_t kDtrRtsOut2 = mcr::kDtr | mcr::kRts | mcr::kOut2;         // 0x0B
constexpr std::uint8_t kEvenParityBits = lcr::kParityEnable | lcr::kEvenParity;  // 0x18
constexpr int kByteBits = 8;
constexpr std::uint8_t kByteMask = 0xFF;

// How long a send may find the line blocked. Meanwhile the machine sleeps
// until the line takes bytes again; the limit is in machine time.
constexpr int kSendStallLimitMs = 15000;

platform::Ports& PortsOf(Session& s) { return s.machine.ports(); }

std::uint16_t Register(const SerialState& st, Reg reg) {
  return static_cast<std::uint16_t>(st.baseAddress + static_cast<int>(reg));
}

std::uint8_t In(Session& s, Reg reg) { return PortsOf(s).In(Register(s.serial, reg)); }
void Out(Session& s, Reg reg, std::uint8_t value) {
  PortsOf(s).Out(Register(s.serial, reg), value);
}

std::uint16_t Advance(std::uint16_t index) {
  return static_cast<std::uint16_t>((index + 1) % SerialState::kBufferSize);
}

bool UartAnswers(Session& s) {
  constexpr std::uint8_t kNobody = platform::uart::kOpenBus;
  return !(In(s, Reg::kData) == kNobody && In(s, Reg::kLineStatus) == kNobody &&
           In(s, Reg::kLineControl) == kNobody);
}

void ReceiveInterrupt(Session& s) {
  SerialState& st = s.serial;
  while (In(s, Reg::kLineStatus) & lsr::kDataReady) {
    st.receiveBuffer[st.head] = In(s, Reg::kData);
    const std::uint16_t head = Advance(st.head);
    st.head = head;
    if (head == st.tail) st.tail = Advance(st.tail);  // full: the oldest byte goes
  }
  PortsOf(s).Out(pic::kCommandPort, pic::kNonSpecificEoi);
}

// False, with nothing sent, when keyFirst and a caller byte comes in first.
bool WaitUntilSendable(Session& s, platform::Ports& ports, bool keyFirst = false) {
  const std::uint16_t modemStatus = Register(s.serial, Reg::kModemStatus);
  const std::uint16_t lineStatus = Register(s.serial, Reg::kLineStatus);
  int stalledMs = 0;
  for (;;) {
    const std::uint8_t modem = ports.In(modemStatus);
    if ((modem & msr::kCts) && (ports.In(lineStatus) & lsr::kThrEmpty)) return true;
    if (!(modem & msr::kDcd) || stalledMs >= kSendStallLimitMs) LostCarrier(s);
    if (keyFirst && s.serial.head != s.serial.tail) return false;
    stalledMs += s.machine.WaitForOutput(kSendStallLimitMs - stalledMs);
  }
}

void SendOne(Session& s, platform::Ports& ports, std::uint8_t byte) {
  WaitUntilSendable(s, ports);
  ports.Out(Register(s.serial, Reg::kData), byte);
}

// Byte by byte as SendOne, with the bytes that find the transmitter ready
// going in runs; only a byte that finds it busy waits.
void SendText(Session& s, platform::Ports& ports, std::string_view text) {
  const auto* next = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    const std::size_t sent = ports.SendWhileReady(s.serial.baseAddress, next, left);
    next += sent;
    left -= sent;
    if (left == 0) return;
    SendOne(s, ports, *next);
    ++next;
    --left;
  }
}

}  // namespace

int SerialOpen(Session& s, int portIndex, std::int32_t speed, int interruptLine,
               std::uint16_t baseAddress) {
  SerialState& st = s.serial;
  st.portIndex = static_cast<std::int16_t>(portIndex);
  st.speed = speed;
  st.head = 0;
  st.tail = 0;

  int line = interruptLine;
  if (portIndex < 0 || portIndex > kLastPortIndex) return 1;
  if (portIndex < static_cast<int>(platform::kStandardSerialPorts.size())) {
    st.baseAddress = platform::kStandardSerialPorts[portIndex].baseAddress;
    line = platform::kStandardSerialPorts[portIndex].interruptLine;
  } else {
    if (interruptLine < kLowestInterruptLine || interruptLine > kHighestInterruptLine) return 1;
    st.baseAddress = baseAddress;
  }
  st.interruptVector = static_cast<std::uint8_t>(kVectorOfLineZero + line);
  st.maskBit = static_cast<std::uint8_t>(1u << line);

  if (!UartAnswers(s)) return 1;

  platform::Ports& ports = PortsOf(s);
  st.savedVector = ports.GetVector(st.interruptVector);
  ports.SetVector(st.interruptVector, [&s] { ReceiveInterrupt(s); });
  Out(s, Reg::kInterruptId, kFifoOnTrigger14);
  Out(s, Reg::kModemControl, kDtrRtsOut2);
  Out(s, Reg::kInterruptEnable, ier::kReceivedData);
  ports.Out(pic::kMaskPort, static_cast<std::uint8_t>(ports.In(pic::kMaskPort) & ~st.maskBit));
  st.open = true;
  return 0;
}

int SerialSetLine(Session& s, int parity, int dataBits) {
  if (parity < kParityNone || parity > kParityEven || dataBits < kFirstDataBits ||
      dataBits > kLastDataBits) {
    return 2;
  }
  if (!UartAnswers(s)) return 1;
  std::uint8_t lineControl = static_cast<std::uint8_t>(dataBits - kFirstDataBits);
  if (parity == kParityEven) lineControl |= kEvenParityBits;

  const SpeedEntry* entry = nullptr;
  for (const SpeedEntry& e : kSpeedTable) {
    if (e.speed == s.serial.speed) entry = &e;
  }
  if (entry == nullptr) {
    const platform::LineEndpoint* line = s.machine.line(s.serial.portIndex);
    if (line == nullptr || line->HasSpeed() || s.serial.speed <= 0) return 2;
    entry = &kAnySpeed;
  }

  Out(s, Reg::kLineControl, lcr::kDlab);
  Out(s, Reg::kData, static_cast<std::uint8_t>(entry->divisor & kByteMask));
  Out(s, Reg::kInterruptEnable, static_cast<std::uint8_t>(entry->divisor >> kByteBits));
  Out(s, Reg::kLineControl, lineControl);
  return 0;
}

void SerialClose(Session& s) {
  SerialState& st = s.serial;
  if (!st.open) return;
  Out(s, Reg::kInterruptEnable, 0);
  Out(s, Reg::kInterruptId, 0);
  platform::Ports& ports = PortsOf(s);
  ports.Out(pic::kMaskPort, static_cast<std::uint8_t>(ports.In(pic::kMaskPort) | st.maskBit));
  ports.SetVector(st.interruptVector, st.savedVector);
  // Modem control stays as it is: DTR and RTS on keep the call up for the BBS.
}

bool CarrierPresent(Session& s) {
  return !s.serial.open || (In(s, Reg::kModemStatus) & msr::kDcd) != 0;
}

void CarrierCheck(Session& s) {
  if (!(In(s, Reg::kModemStatus) & msr::kDcd)) LostCarrier(s);
}

void SerialSend(Session& s, std::string_view text) {
  if (!s.serial.open) return;
  CarrierCheck(s);
  SendText(s, PortsOf(s), text);
}

// A carrier check that had to ask the line (a modem's DCD, read live) lets
// only one line go, as SerialSend line by line would.
std::size_t SerialSendLines(Session& s, std::string_view text) {
  if (!s.serial.open) return text.size();
  platform::Ports& ports = PortsOf(s);
  const std::uint64_t looks = ports.Looks();
  CarrierCheck(s);
  std::size_t sent = 0;
  if (ports.Looks() == looks) {
    sent = ports.SendWhileReady(s.serial.baseAddress,
                                reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  if (sent == text.size()) return sent;
  const std::size_t lineFeed = text.find('\n', sent);
  const std::size_t end = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
  // The rest of the line, unless the caller types first: a key that stops
  // the display must not wait for a slow line to take a whole line.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  while (sent < end) {
    sent += ports.SendWhileReady(s.serial.baseAddress, bytes + sent, end - sent);
    if (sent == end || !WaitUntilSendable(s, ports, true)) break;
    ports.Out(Register(s.serial, Reg::kData), bytes[sent]);
    ++sent;
  }
  return sent;
}

void SerialSendByte(Session& s, int value) {
  if (!s.serial.open) return;
  CarrierCheck(s);
  SendOne(s, PortsOf(s), static_cast<std::uint8_t>(value & kByteMask));
}

void SerialDropOutput(Session& s) {
  if (!s.serial.open) return;
  Out(s, Reg::kInterruptId, kFifoOnTrigger14 | fcr::kClearTransmit);
}

int SerialRxEmpty(Session& s) { return s.serial.head == s.serial.tail ? 1 : 0; }

int SerialReadByte(Session& s) {
  SerialState& st = s.serial;
  if (!st.open) return -1;
  CarrierCheck(s);
  if (st.head == st.tail) return -1;
  Out(s, Reg::kInterruptEnable, 0);
  const int byte = st.receiveBuffer[st.tail];
  st.tail = Advance(st.tail);
  Out(s, Reg::kInterruptEnable, ier::kReceivedData);
  return byte;
}

int SerialPeekByte(Session& s) {
  const SerialState& st = s.serial;
  return st.head == st.tail ? -1 : st.receiveBuffer[st.tail];
}

}  // namespace inkpost::door
