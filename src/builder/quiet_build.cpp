#include "builder/quiet_build.h"

#include "door/door_exit.h"
#include "door/timekeeping.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/pc_ports.h"
#include "platform/unattended_devices.h"
#include "platform/video.h"

namespace inkpost::builder {

namespace {

class QuietMachine : public platform::Machine {
 public:
  QuietMachine(platform::Files& files, platform::Clock& clock) : files_(files), clock_(clock) {}

  platform::Video& video() override { return video_; }
  platform::Console& console() override { return console_; }
  platform::Keyboard& keyboard() override { return keyboard_; }
  platform::Files& files() override { return files_; }
  platform::Clock& clock() override { return clock_; }
  platform::Speaker& speaker() override { return speaker_; }
  platform::CommandInterpreter& shell() override { return shell_; }
  platform::Ports& ports() override { return ports_; }
  platform::LineEndpoint* line(int) override { return nullptr; }
  // Nothing here waits: a key is always there and no line holds output back.
  void Idle(int) override {}
  void Sleep(int) override {}
  int WaitForOutput(int milliseconds) override { return milliseconds; }
  void Flush() override {}
  void DisableBreak() override {}
  bool HasConsole() override { return false; }

 private:
  platform::Files& files_;
  platform::Clock& clock_;
  platform::Video video_;
  platform::SilentSpeaker speaker_;
  platform::Console console_{video_, speaker_};
  platform::EnterKeyboard keyboard_;
  platform::NoShell shell_;
  platform::PcPorts ports_{[](int) -> platform::LineEndpoint* { return nullptr; }};
};

constexpr std::int16_t kNoTimeLimit = 32767;

}  // namespace

bool BuildQuietly(platform::Files& files, platform::Clock& clock,
                  const records::ConferenceRecord& conference, MemoryBulletins& out) {
  QuietMachine machine(files, clock);
  door::Session s(machine);
  s.door.localMode = true;
  s.door.timeLimit = kNoTimeLimit;
  s.door.clockNow = s.door.callStart = door::NowSeconds(s);
  try {
    return BuildInMemory(s, conference, out);
  } catch (const door::DoorExit&) {
    return false;
  }
}

}  // namespace inkpost::builder
