#include "door/caller_sequence.h"

namespace inkpost::door {

namespace {

constexpr std::uint8_t kControlIntroducer = '[';
constexpr std::uint8_t kSingleShift3 = 'O';
// ECMA-48 byte classes of a control sequence.
constexpr std::uint8_t kFirstParameter = 0x20, kLastParameter = 0x3F;  // with intermediates
constexpr std::uint8_t kFirstFinal = 0x40, kLastFinal = 0x7E;

bool In(std::uint8_t byte, std::uint8_t first, std::uint8_t last) {
  return byte >= first && byte <= last;
}

}  // namespace

CallerSequence::Step CallerSequence::Push(std::uint8_t byte) {
  switch (state_) {
    case State::kEscape:
      if (byte != kControlIntroducer && byte != kSingleShift3) return Step::kOutside;
      state_ = byte == kControlIntroducer ? State::kControl : State::kSingleShift;
      return Step::kMore;
    case State::kSingleShift:
      return In(byte, kFirstFinal, kLastFinal) ? Step::kComplete : Step::kOutside;
    case State::kControl:
      // The Linux console's F1 to F5: ESC "[[" and one letter.
      if (byte == kControlIntroducer && length_ == 0) {
        state_ = State::kSingleShift;
        return Step::kMore;
      }
      if (In(byte, kFirstFinal, kLastFinal)) return Step::kComplete;
      if (!In(byte, kFirstParameter, kLastParameter)) return Step::kOutside;
      return ++length_ < kMaxLength ? Step::kMore : Step::kComplete;
  }
  return Step::kOutside;
}

}  // namespace inkpost::door
