#include "platform/ports.h"

#include "platform/uart8250.h"

namespace inkpost::platform {

std::size_t Ports::SendWhileReady(std::uint16_t base, const std::uint8_t* data, std::size_t size) {
  auto at = [base](uart::Register reg) {
    return static_cast<std::uint16_t>(base + static_cast<int>(reg));
  };
  const std::uint64_t looks = Looks();
  for (std::size_t sent = 0; sent < size; ++sent) {
    if (!(In(at(uart::Register::kModemStatus)) & uart::msr::kCts) ||
        !(In(at(uart::Register::kLineStatus)) & uart::lsr::kThrEmpty) || Looks() != looks) {
      return sent;
    }
    Out(at(uart::Register::kData), data[sent]);
  }
  return size;
}

}  // namespace inkpost::platform
