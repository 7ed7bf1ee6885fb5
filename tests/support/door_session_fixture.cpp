#include "support/door_session_fixture.h"

#include "door/serial.h"

namespace inkpost::testing {

namespace {
constexpr std::uint16_t kTestSpeed = 2400;
constexpr int kEightDataBits = 8;

}  // namespace

void DoorSessionTest::ConnectCaller() {
  s.door.localMode = false;
  s.door.comPort = 1;
  ASSERT_EQ(door::SerialOpen(s, 0, kTestSpeed, 0, 0), 0);
  ASSERT_EQ(door::SerialSetLine(s, 0, kEightDataBits), 0);
}

void DoorSessionTest::CallerTypes(std::string_view bytes) {
  constexpr int kMaxPumps = 64;
  machine.line_.incoming += bytes;
  for (int i = 0; i < kMaxPumps && !machine.line_.incoming.empty(); ++i) machine.Idle(0);
}

std::string DoorSessionTest::Row(int row) {
  std::string text = machine.video().RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string DoorSessionTest::Screen() {
  std::string screen;
  for (int row = 0; row < platform::Video::kRows; ++row) {
    if (row > 0) screen += '\n';
    screen += Row(row);
  }
  return screen;
}

double DoorSessionTest::ElapsedSeconds() const {
  return static_cast<double>(machine.clock_.elapsedMillis() - startMillis_) / 1000.0;
}

}  // namespace inkpost::testing
