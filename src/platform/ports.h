// The PC's I/O port space and interrupt vectors, as the serial driver sees
// them: in/out on the UART and 8259 ports, get and set a vector.
#pragma once

#include <cstdint>
#include <functional>

namespace inkpost::platform {

using InterruptHandler = std::function<void()>;

class Ports {
 public:
  virtual ~Ports() = default;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
  virtual InterruptHandler GetVector(int vector) = 0;
  virtual void SetVector(int vector, InterruptHandler handler) = 0;
};

}  // namespace inkpost::platform
