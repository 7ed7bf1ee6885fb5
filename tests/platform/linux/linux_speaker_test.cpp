#include "platform/linux/linux_speaker.h"

#include <gtest/gtest.h>

namespace inkpost::platform {
namespace {

struct Bench {
  int bells = 0;
  long long now = 0;
  LinuxSpeaker speaker{
      {[this] { ++bells; }, [this](int ms) { now += ms; }, [this] { return now; }}};
};

TEST(LinuxSpeakerTest, TuneTakesItsTimeAndRingsAtMostOnceASecond) {
  Bench bench;
  constexpr int kTick = 55;
  for (int i = 0; i < 15; ++i) {  // the page tune: two notes, fifteen times
    bench.speaker.Tone(523, kTick);
    bench.speaker.Tone(659, kTick);
  }
  EXPECT_EQ(bench.now, 30 * kTick);
  EXPECT_EQ(bench.bells, 2);  // at 0 and at 1045 ms
}

TEST(LinuxSpeakerTest, BeepRingsAtOnceAndRestsAreSilent) {
  Bench bench;
  bench.speaker.Tone(0, 100);
  EXPECT_EQ(bench.bells, 0);
  EXPECT_EQ(bench.now, 100);
  bench.speaker.Beep();
  bench.speaker.Beep();
  EXPECT_EQ(bench.bells, 2);
  EXPECT_EQ(bench.now, 100);
}

}  // namespace
}  // namespace inkpost::platform
