// State of the serial port driver (one instance, in the Session).
#pragma once

#include <array>
#include <cstdint>

#include "platform/ports.h"

namespace inkpost::door {

struct SerialState {
  static constexpr int kBufferSize = 1200;
  std::int16_t portIndex = 0;
  std::int32_t speed = 0;
  std::uint16_t baseAddress = 0;
  std::uint8_t interruptVector = 0;
  std::uint8_t maskBit = 0;
  platform::InterruptHandler savedVector;
  bool open = false;
  std::array<std::uint8_t, kBufferSize> receiveBuffer{};
  std::uint16_t head = 0;
  std::uint16_t tail = 0;
};

}  // namespace inkpost::door
