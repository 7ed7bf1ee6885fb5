// Intel 8259A programmable interrupt controller, the master of a PC/AT (I/O
// ports 0x20 and 0x21), for the interrupt lines the emulated devices raise.
// Departures on purpose: fully nested mode only (no rotation, special mask
// or poll command); request lines are levels sampled at service points; the
// initialisation words are accepted but only the vector base is kept.
#pragma once

#include <cstdint>

namespace inkpost::platform {

namespace pic {
constexpr std::uint16_t kCommandPort = 0x20;
constexpr std::uint16_t kMaskPort = 0x21;
constexpr int kLines = 8;
// Command words written to the command port.
constexpr std::uint8_t kIcw1 = 0x10;  // starts initialisation
constexpr std::uint8_t kIcw1NeedIcw4 = 0x01;
constexpr std::uint8_t kIcw1Single = 0x02;  // no ICW3 follows
constexpr std::uint8_t kOcw3 = 0x08;        // otherwise OCW2
constexpr std::uint8_t kOcw3ReadRegister = 0x02;
constexpr std::uint8_t kOcw3ReadIsr = 0x01;  // with kOcw3ReadRegister; else IRR
constexpr std::uint8_t kOcw2Command = 0xE0;  // bits of OCW2 that select the command
constexpr std::uint8_t kOcw2Level = 0x07;
constexpr std::uint8_t kNonSpecificEoi = 0x20;
constexpr std::uint8_t kSpecificEoi = 0x60;
constexpr std::uint8_t kVectorBaseMask = 0xF8;
// What a PC BIOS leaves behind: timer, keyboard, cascade and the disk
// controllers unmasked, the serial and printer lines masked.
constexpr std::uint8_t kBootMask = 0xB8;
constexpr std::uint8_t kBootVectorBase = 0x08;
}  // namespace pic

class Pic8259 {
 public:
  std::uint8_t ReadCommand() const;  // IRR or ISR, as the last OCW3 chose
  void WriteCommand(std::uint8_t value);
  std::uint8_t ReadMask() const { return imr_; }
  void WriteMask(std::uint8_t value);

  // The level of a device's request line.
  void SetRequest(int line, bool raised);
  // The line the CPU would be interrupted for now, or -1: the highest-priority
  // request that is unmasked and not blocked by a line in service.
  int PendingLine() const;
  // The CPU takes the interrupt: the line goes in service until an EOI.
  void Acknowledge(int line);
  bool InService(int line) const { return (isr_ >> line) & 1; }
  int VectorOf(int line) const { return vectorBase_ + line; }

 private:
  enum class InitStep { kNone, kIcw2, kIcw3, kIcw4 };
  void EndOfInterrupt(std::uint8_t ocw2);

  std::uint8_t irr_ = 0;
  std::uint8_t isr_ = 0;
  std::uint8_t imr_ = pic::kBootMask;
  std::uint8_t vectorBase_ = pic::kBootVectorBase;
  bool readIsr_ = false;
  InitStep initStep_ = InitStep::kNone;
  bool needIcw3_ = false;
  bool needIcw4_ = false;
};

}  // namespace inkpost::platform
