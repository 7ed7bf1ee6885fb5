// The devices of a machine nobody sits at (a rebuild for the web, the set-up
// tool): every key is Enter, so a "press any key" never waits; no sound; no
// shell.
#pragma once

#include <cstdint>
#include <string>

#include "platform/devices.h"
#include "platform/keyboard.h"

namespace inkpost::platform {

class EnterKeyboard : public Keyboard {
 public:
  std::uint16_t Peek() override { return kEnter; }
  std::uint16_t Read() override { return kEnter; }

 private:
  static constexpr std::uint16_t kEnter = 0x1C0D;  // scan code 0x1C, CR
};

class SilentSpeaker : public Speaker {
 public:
  void Tone(int, int) override {}
  void Beep() override {}
};

class NoShell : public CommandInterpreter {
 public:
  int RunInteractive(const std::string&) override { return -1; }
};

}  // namespace inkpost::platform
