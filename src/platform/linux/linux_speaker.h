// The PC speaker on a terminal, which has no tones: a tone takes its time
// (the door's page tune paces its loop by it) and rings the terminal's bell,
// at most once a second so that a tune of short notes is one ring, not
// thirty. A bell that the console is asked for rings at once. The devices it
// uses are given, so it can run without a terminal or a clock.
#pragma once

#include <functional>
#include <optional>

#include "platform/devices.h"

namespace inkpost::platform {

class LinuxSpeaker : public Speaker {
 public:
  static constexpr long long kBellSpacingMs = 1000;

  struct Devices {
    std::function<void()> ringBell;
    std::function<void(int milliseconds)> sleep;
    std::function<long long()> nowMs;
  };
  explicit LinuxSpeaker(Devices devices) : devices_(std::move(devices)) {}

  void Tone(int hertz, int milliseconds) override;
  void Beep() override { devices_.ringBell(); }

 private:
  Devices devices_;
  std::optional<long long> lastRing_;
};

}  // namespace inkpost::platform
