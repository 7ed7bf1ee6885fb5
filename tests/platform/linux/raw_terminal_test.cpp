#include "platform/linux/raw_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "platform/linux/pty_pair.h"
#include "platform/linux/terminal_guard.h"

namespace inkpost::platform {
namespace {

using testing::PtyPair;

constexpr char kAlternateScreen[] = "\x1b[?1049h";
constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

bool Raw(const termios& t) {
  return !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_iflag & (IXON | ICRNL));
}

TEST(RawTerminalTest, RawWhileOpenAndRestoredAfterwards) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const termios before = pty.Settings();
  ASSERT_FALSE(Raw(before));
  {
    auto terminal = RawTerminal::Open(pty.slavePath());
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(Raw(pty.Settings()));  // Ctrl-C, Ctrl-S, Ctrl-Z are keys
    EXPECT_TRUE(pty.WaitFor(kAlternateScreen));

    pty.Type("\x03\x13x");
    std::string typed;
    while (typed.size() < 3) {
      pollfd ready{terminal->fd(), POLLIN, 0};
      ASSERT_GT(poll(&ready, 1, PtyPair::kPatienceMs), 0);
      ASSERT_TRUE(terminal->Read(typed));
    }
    EXPECT_EQ(typed, "\x03\x13x");

    terminal->Suspend();
    EXPECT_FALSE(Raw(pty.Settings()));
    EXPECT_TRUE(pty.WaitFor(kLeave));
    terminal->Resume();
    EXPECT_TRUE(Raw(pty.Settings()));
  }
  pty.Forget();
  EXPECT_TRUE(pty.WaitFor(kLeave));
  const termios after = pty.Settings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(RawTerminalTest, ReadReportsAHangUp) {
  std::unique_ptr<RawTerminal> terminal;
  {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    terminal = RawTerminal::Open(pty.slavePath());
    ASSERT_NE(terminal, nullptr);
  }
  std::string typed;
  EXPECT_FALSE(terminal->Read(typed));
}

// Nobody reads the terminal: writes queue instead of waiting, and all of it
// goes, in order, once it is read.
TEST(RawTerminalTest, WritesQueueForATerminalNobodyReads) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  auto terminal = RawTerminal::Open(pty.slavePath());
  ASSERT_NE(terminal, nullptr);
  ASSERT_TRUE(pty.WaitFor(kAlternateScreen));
  pty.Forget();
  alarm(10);  // a write that waits fails the test instead of hanging it
  std::string sent;
  for (int i = 0; i < 20000; ++i) sent += "line " + std::to_string(i) + "\r\n";
  ASSERT_TRUE(terminal->Write(sent));
  EXPECT_TRUE(terminal->Behind());
  EXPECT_FALSE(terminal->Drain(50));
  alarm(0);

  while (pty.received().size() < sent.size()) {
    // The reader took bytes, as a wait for room would have seen.
    terminal->Writable();
    ASSERT_TRUE(terminal->Pump());
    ASSERT_TRUE(pty.WaitFor(sent.substr(0, pty.received().size() + 1)));
  }
  EXPECT_EQ(pty.received(), sent);
  EXPECT_FALSE(terminal->Behind());
}

TEST(RawTerminalTest, NoTerminalAtAPathThatIsNone) {
  EXPECT_EQ(RawTerminal::Open("/dev/null"), nullptr);
  EXPECT_EQ(RawTerminal::Open("/nonexistent/tty"), nullptr);
}

// A program killed outright runs no destructor; the watcher puts the terminal back.
TEST(TerminalGuardTest, RestoresTheTerminalWhenTheProgramIsKilled) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    auto terminal = RawTerminal::Open(pty.slavePath());
    auto guard = terminal ? TerminalGuard::Start(terminal->fd(), terminal->savedSettings(),
                                                 RawTerminal::LeaveSequence())
                          : nullptr;
    if (!guard) _exit(1);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(pty.WaitFor(std::string("\x18") + kLeave));
  EXPECT_FALSE(Raw(pty.Settings()));
}

}  // namespace
}  // namespace inkpost::platform
