// The PC's I/O port space and interrupt vectors, as the serial driver sees
// them: in/out on the UART and 8259 ports, get and set a vector.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace inkpost::platform {

using InterruptHandler = std::function<void()>;

// The standard serial ports of a PC, COM1 and COM2: where their UARTs sit and
// the interrupt line each raises.
struct StandardSerialPort {
  std::uint16_t baseAddress;
  int interruptLine;
};
inline constexpr std::array<StandardSerialPort, 2> kStandardSerialPorts{{
    {0x3F8, 4},  // COM1
    {0x2F8, 3},  // COM2
}};

class Ports {
 public:
  virtual ~Ports() = default;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
  virtual InterruptHandler GetVector(int vector) = 0;
  virtual void SetVector(int vector, InterruptHandler handler) = 0;
  // Sends bytes through the UART at base as a driver does one at a time:
  // each byte is written to THR only after MSR has shown CTS and LSR has
  // shown THR empty. Stops at the first byte that finds either not ready, or
  // that comes after the ports looked at what stands behind them (a byte
  // received, a carrier lost), and returns how many went: until then nothing
  // the driver reads can have changed. Ports may do the same with fewer steps.
  virtual std::size_t SendWhileReady(std::uint16_t base, const std::uint8_t* data,
                                     std::size_t size);
  // Counts the ports' looks at what stands behind them.
  virtual std::uint64_t Looks() const { return 0; }
};

}  // namespace inkpost::platform
