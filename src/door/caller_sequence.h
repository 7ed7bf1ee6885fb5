// The escape sequences that a caller's terminal sends for its cursor and
// function keys: ESC "[" with parameter and intermediate bytes and a final
// byte (ESC "[A", ESC "[15~", ESC "[1;5C"), and ESC "O" or the Linux
// console's ESC "[[" with one letter (ESC "OA", ESC "OP", ESC "[[E"). Fed the bytes after an ESC
// one at a time, it says whether each belongs to the sequence.
#pragma once

#include <cstddef>
#include <cstdint>

namespace inkpost::door {

class CallerSequence {
 public:
  enum class Step {
    kMore,      // the byte belongs to it; more must follow
    kComplete,  // the byte ends it
    kOutside,   // the byte is not part of it (and stays for whoever reads next)
  };

  Step Push(std::uint8_t byte);
  // Whether a "[" or "O" followed the ESC: without it the ESC was a key of its own.
  bool Started() const { return state_ != State::kEscape; }

  // Longer runs of parameters end the sequence (it is dropped all the same).
  static constexpr std::size_t kMaxLength = 16;

 private:
  enum class State { kEscape, kControl, kSingleShift };
  State state_ = State::kEscape;
  std::size_t length_ = 0;
};

}  // namespace inkpost::door
