// The BIOS keyboard buffer: key words in the order they were pressed, 15 at
// most (the PC's 16-word ring keeps one slot free). Unlike the PC, nothing
// typed is lost when it is full: the machine keeps further keys back until
// there is room, so a sysop who pastes text gets all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/keyboard.h"

namespace inkpost::platform {

class KeyBuffer : public Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  // refill: looks for keys typed since, asked for whenever the buffer is found empty.
  explicit KeyBuffer(std::function<void()> refill = {}) : refill_(std::move(refill)) {}

  void Add(std::uint16_t keyWord);
  bool Full() const { return keys_.size() >= kCapacity; }
  void Clear() { keys_.clear(); }
  std::uint16_t Peek() override;
  std::uint16_t Read() override;

 private:
  void RefillWhenEmpty();

  std::function<void()> refill_;
  std::deque<std::uint16_t> keys_;
};

}  // namespace inkpost::platform
