// Stand-in until the register-level driver lands: bytes go straight to the
// line endpoint of the port.
#include "door/serial.h"

#include "door/timekeeping.h"

namespace inkpost::door {

int SerialOpen(Session& s, int portIndex, std::uint16_t speed, int, std::uint16_t) {
  if (portIndex < 0 || portIndex > 1 || s.machine.line(portIndex) == nullptr) return 1;
  s.serial.portIndex = static_cast<std::int16_t>(portIndex);
  s.serial.speed = speed;
  s.serial.head = 0;
  s.serial.tail = 0;
  s.serial.open = true;
  return 0;
}

int SerialSetLine(Session&, int parity, int dataBits) {
  if (parity < 0 || parity > 1 || dataBits < 5 || dataBits > 8) return 2;
  return 0;
}

void SerialClose(Session&) {}

static platform::LineEndpoint* Line(Session& s) { return s.machine.line(s.serial.portIndex); }

void CarrierCheck(Session& s) {
  if (!Line(s)->Carrier()) LostCarrier(s);
}

void SerialSend(Session& s, std::string_view text) {
  if (!s.serial.open) return;
  CarrierCheck(s);
  Line(s)->Transmit(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void SerialSendByte(Session& s, int value) {
  if (!s.serial.open) return;
  CarrierCheck(s);
  const auto byte = static_cast<std::uint8_t>(value);
  Line(s)->Transmit(&byte, 1);
}

int SerialRxEmpty(Session& s) {
  if (!s.serial.open) return 1;
  std::uint8_t byte;
  if (s.serial.head == s.serial.tail && Line(s)->Receive(&byte, 1) == 1) {
    s.serial.receiveBuffer[s.serial.head] = byte;
    s.serial.head = static_cast<std::uint16_t>((s.serial.head + 1) % SerialState::kBufferSize);
  }
  return s.serial.head == s.serial.tail ? 1 : 0;
}

int SerialReadByte(Session& s) {
  if (!s.serial.open) return -1;
  CarrierCheck(s);
  if (SerialRxEmpty(s)) return -1;
  const int byte = s.serial.receiveBuffer[s.serial.tail];
  s.serial.tail = static_cast<std::uint16_t>((s.serial.tail + 1) % SerialState::kBufferSize);
  return byte;
}

}  // namespace inkpost::door
