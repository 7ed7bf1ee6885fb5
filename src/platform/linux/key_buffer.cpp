#include "platform/linux/key_buffer.h"

namespace inkpost::platform {

void KeyBuffer::Add(std::uint16_t keyWord) {
  if (keys_.size() < kCapacity) keys_.push_back(keyWord);
}

void KeyBuffer::RefillWhenEmpty() {
  if (keys_.empty() && refill_) refill_();
}

std::uint16_t KeyBuffer::Peek() {
  RefillWhenEmpty();
  return keys_.empty() ? 0 : keys_.front();
}

std::uint16_t KeyBuffer::Read() {
  RefillWhenEmpty();
  if (keys_.empty()) return 0;
  const std::uint16_t key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace inkpost::platform
