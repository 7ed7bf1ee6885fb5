#include "platform/linux/linux_speaker.h"

namespace inkpost::platform {

void LinuxSpeaker::Tone(int hertz, int milliseconds) {
  if (milliseconds <= 0) return;
  const long long now = devices_.nowMs();
  if (hertz > 0 && (!lastRing_ || now - *lastRing_ >= kBellSpacingMs)) {
    devices_.ringBell();
    lastRing_ = now;
  }
  devices_.sleep(milliseconds);
}

}  // namespace inkpost::platform
