#include "platform/linux/linux_machine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <map>
#include <thread>

#include "platform/linux/pty_pair.h"
#include "support/temp_dir.h"

namespace inkpost::platform {
namespace {

using testing::PtyPair;

constexpr int kIdleSliceMs = 100;
constexpr int kMaxIdles = PtyPair::kPatienceMs / kIdleSliceMs;

// Sets the platform's variables for one test and puts the old values back.
class Environment {
 public:
  explicit Environment(const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) {
      const char* old = getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

std::uint16_t NextKey(Machine& machine) {
  for (int i = 0; i < kMaxIdles && machine.keyboard().Peek() == 0; ++i) machine.Idle(kIdleSliceMs);
  return machine.keyboard().Read();
}

// The terminal takes what it can at once; the rest goes while the door idles.
bool Shown(Machine& machine, PtyPair& pty, std::string_view needle) {
  constexpr int kGlanceMs = 10;
  for (int i = 0; i < kMaxIdles; ++i) {
    if (pty.WaitFor(needle, kGlanceMs)) return true;
    machine.Idle(kIdleSliceMs);
  }
  return pty.WaitFor(needle, kGlanceMs);
}

class LinuxMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty_.ok()); }
  PtyPair pty_;
  Environment env_{{{"INKPOST_CONSOLE", pty_.slavePath()},
                    {"INKPOST_COM1", "/nonexistent/ttyS0"},
                    {"INKPOST_COM2", "/nonexistent/ttyS1"},
                    {"INKPOST_SHELL", "/bin/sh"},
                    {"TERM", "xterm"}}};
};

TEST_F(LinuxMachineTest, ScreenIsPaintedOnTheSysopsTerminalAtFlush) {
  LinuxMachine machine;
  machine.console().Write("\x1b[1;37;44mHi");
  machine.Flush();
  EXPECT_TRUE(Shown(machine, pty_, "\x1b[0;97;44mHi"));
  EXPECT_NE(pty_.received().find("\x1b[0m\x1b[2J"), std::string::npos);
  ASSERT_TRUE(Shown(machine, pty_, "\x1b[1;3H\x1b[?25h"));  // the end of the first paint
  pty_.Forget();
  machine.console().Write("!");
  machine.Flush();
  // The cursor is already there: only the colour and the character.
  EXPECT_TRUE(pty_.WaitFor("!"));
  EXPECT_EQ(pty_.received(), "\x1b[0;97;44m!");
}

TEST_F(LinuxMachineTest, KeysTypedOnTheSysopsTerminalReachTheKeyboard) {
  LinuxMachine machine;
  pty_.Type("\x1b[21;5~");
  EXPECT_EQ(NextKey(machine), 0x6700);  // Ctrl-F10
  pty_.Type("\x03");
  EXPECT_EQ(NextKey(machine), 0x0003);
  pty_.Type("\x1bOP\r");
  EXPECT_EQ(NextKey(machine), 0x3B00);
  EXPECT_EQ(NextKey(machine), 0x1C0D);
}

TEST_F(LinuxMachineTest, WorkThatNeverWaitsStillSeesTheSysopsKeys) {
  LinuxMachine machine;
  pty_.Type("\x1bOQ");  // F2
  // Looks without a wait, as a display makes them, until the key is there.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(PtyPair::kPatienceMs);
  int looks = 0;
  while (machine.keyboard().Peek() == 0 && std::chrono::steady_clock::now() < deadline) ++looks;
  EXPECT_EQ(machine.keyboard().Read(), 0x3C00) << looks << " looks";
}

TEST_F(LinuxMachineTest, TextPastedFasterThanTheDoorReadsIsKeptWhole) {
  LinuxMachine machine;
  const std::string pasted = "Night owls meet on Friday at the old mill, bring a lamp.";
  pty_.Type(pasted);
  // Let all of it arrive before the door takes its first key.
  for (int i = 0; i < 5; ++i) machine.Idle(kIdleSliceMs);
  std::string got;
  for (std::size_t i = 0; i < pasted.size(); ++i) got += static_cast<char>(NextKey(machine) & 0xFF);
  EXPECT_EQ(got, pasted);
}

// More keys in one write than the buffer holds: each key that finds the
// buffer empty is there at once, with no further key pressed.
TEST_F(LinuxMachineTest, KeysBeyondTheBufferMoveInAsItEmpties) {
  LinuxMachine machine;
  std::string typed;
  for (int i = 0; i < 60; ++i) typed += static_cast<char>('A' + i % 26);
  pty_.Type(typed);
  for (int i = 0; i < 5; ++i) machine.Idle(kIdleSliceMs);
  std::string got;
  while (got.size() < typed.size()) {
    if (machine.keyboard().Peek() == 0) {
      const auto before = std::chrono::steady_clock::now();
      machine.Idle(PtyPair::kPatienceMs);
      const auto waited = std::chrono::steady_clock::now() - before;
      ASSERT_LT(waited, std::chrono::milliseconds(PtyPair::kPatienceMs / 2))
          << "waited for another key after " << got.size();
      continue;
    }
    got += static_cast<char>(machine.keyboard().Read() & 0xFF);
  }
  EXPECT_EQ(got, typed);
}

TEST_F(LinuxMachineTest, ShellRunsOnTheTerminalInTheDirectoryAndTheScreenComesBack) {
  inkpost::testing::TempDir dir;
  LinuxMachine machine;
  machine.Flush();
  ASSERT_TRUE(pty_.WaitFor("\x1b[?25h"));
  pty_.Forget();
  // The sysop, once the shell has the terminal.
  std::thread sysop([&] {
    if (pty_.WaitFor("\x1b[?1049l")) pty_.Type("pwd; exit 7\n");
  });
  const int status = machine.shell().RunInteractive(dir.path());
  sysop.join();
  EXPECT_EQ(status, 7);
  EXPECT_TRUE(pty_.WaitFor(dir.path()));
  EXPECT_TRUE(pty_.WaitFor("\x1b[?1049h"));
  pty_.Forget();
  // The shell left the screen in any state: the next flush paints it all.
  machine.Flush();
  EXPECT_TRUE(pty_.WaitFor("\x1b[0m\x1b[2J"));
}

TEST(LinuxMachineWithoutConsoleTest, TextForAScreenNobodySeesIsNotWorkedOut) {
  Environment env(std::map<std::string, std::string>{{"INKPOST_CONSOLE", "none"}});
  inkpost::testing::TempDir dir;
  LinuxMachine machine;
  machine.console().Write("\x1b[5;5Hdropped\r\n");
  machine.Flush();
  EXPECT_EQ(machine.video().RowText(4), std::string(80, ' '));
  EXPECT_EQ(machine.video().cursorRow(), 0);
  machine.Idle(0);
  EXPECT_EQ(machine.keyboard().Peek(), 0);
  EXPECT_EQ(machine.shell().RunInteractive(dir.path()), -1);
}

TEST(LinuxMachineDrivesTest, DriveRootsComeFromTheEnvironment) {
  inkpost::testing::TempDir dir;
  dir.Write("NOTE.TXT", "x");
  Environment env({{"INKPOST_CONSOLE", "none"}, {"INKPOST_DRIVE_D", dir.path()}});
  LinuxMachine machine;
  EXPECT_TRUE(machine.files().Exists("D:\\note.txt"));
}

}  // namespace
}  // namespace inkpost::platform
