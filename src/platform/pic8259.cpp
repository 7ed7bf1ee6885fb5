#include "platform/pic8259.h"

namespace inkpost::platform {

namespace {
std::uint8_t Bit(int line) { return static_cast<std::uint8_t>(1u << line); }
}  // namespace

std::uint8_t Pic8259::ReadCommand() const { return readIsr_ ? isr_ : irr_; }

void Pic8259::WriteCommand(std::uint8_t value) {
  if (value & pic::kIcw1) {
    // A new initialisation clears the mask and anything in service.
    isr_ = 0;
    imr_ = 0;
    readIsr_ = false;
    needIcw3_ = (value & pic::kIcw1Single) == 0;
    needIcw4_ = (value & pic::kIcw1NeedIcw4) != 0;
    initStep_ = InitStep::kIcw2;
    return;
  }
  if (value & pic::kOcw3) {
    if (value & pic::kOcw3ReadRegister) readIsr_ = (value & pic::kOcw3ReadIsr) != 0;
    return;
  }
  EndOfInterrupt(value);
}

void Pic8259::EndOfInterrupt(std::uint8_t ocw2) {
  const std::uint8_t command = ocw2 & pic::kOcw2Command;
  if (command == pic::kNonSpecificEoi) {
    for (int line = 0; line < pic::kLines; ++line) {
      if (InService(line)) {
        isr_ &= static_cast<std::uint8_t>(~Bit(line));
        return;
      }
    }
  } else if (command == pic::kSpecificEoi) {
    isr_ &= static_cast<std::uint8_t>(~Bit(ocw2 & pic::kOcw2Level));
  }
}

void Pic8259::WriteMask(std::uint8_t value) {
  switch (initStep_) {
    case InitStep::kNone:
      imr_ = value;
      return;
    case InitStep::kIcw2:
      vectorBase_ = value & pic::kVectorBaseMask;
      initStep_ = needIcw3_ ? InitStep::kIcw3 : needIcw4_ ? InitStep::kIcw4 : InitStep::kNone;
      return;
    case InitStep::kIcw3:
      initStep_ = needIcw4_ ? InitStep::kIcw4 : InitStep::kNone;
      return;
    case InitStep::kIcw4:
      initStep_ = InitStep::kNone;
      return;
  }
}

void Pic8259::SetRequest(int line, bool raised) {
  if (raised) {
    irr_ |= Bit(line);
  } else {
    irr_ &= static_cast<std::uint8_t>(~Bit(line));
  }
}

int Pic8259::PendingLine() const {
  for (int line = 0; line < pic::kLines; ++line) {
    if (InService(line)) return -1;  // fully nested: it blocks itself and all below
    if ((irr_ & ~imr_) & Bit(line)) return line;
  }
  return -1;
}

void Pic8259::Acknowledge(int line) {
  isr_ |= Bit(line);
  irr_ &= static_cast<std::uint8_t>(~Bit(line));
}

}  // namespace inkpost::platform
