// Two doors started in one directory on one node number (a BBS without node
// lock files): each keeps its own message list while both calls run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/menu_call.h"
#include "support/conference_fixture.h"

namespace inkpost::core {
namespace {

constexpr std::uint16_t kDate = 0x1C6F;  // 03/15/94
constexpr std::uint16_t kTime = 0x5000;  // 10:00

std::string Messages(const std::string& headline, int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) {
    bytes += testing::HandMessage(kDate, kTime, static_cast<std::int16_t>(n),
                                  headline + " " + std::to_string(n), testing::HandLine("text"));
  }
  return bytes;
}

// A second call on its own machine, in the same directory as the first.
struct SecondDoor {
  explicit SecondDoor(const std::string& root) : machine(root), s(machine) {}
  int Run() { return RunToExit(s); }
  platform::FakeMachine machine;
  door::Session s;
};

TEST_F(MainMenuTest, TwoDoorsOnOneNodeNumberNeverShowEachOthersList) {
  WriteBoard({.otherConferences = {{1, "Other Board"}}});
  std::string cnf = dir.Read("QUARV.CNF");
  cnf.replace(161 + 25, 44, Field("OTHER", 44));
  dir.Write("QUARV.CNF", cnf);
  std::filesystem::create_directory(dir.File("MAIN"));
  std::filesystem::create_directory(dir.File("OTHER"));
  dir.Write("MAIN/QUARV.WP", Messages("Main news", 30));
  dir.Write("OTHER/QUARV.WP", Messages("Other news", 30));

  // Both lists are longer than a page. The first caller's stops at its pause
  // while the second caller lists conference 1 and quits; then the first
  // caller's list goes on from where it stopped.
  SecondDoor second(dir.path());
  int secondStatus = -1;
  machine.TypeCaller("e", 1);
  machine.At(2, [&] {
    second.machine.TypeCaller("c", 1);
    second.machine.TypeCaller("1\r", 2);
    second.machine.TypeCaller("e", 3);
    second.machine.TypeCaller(" ", 4);
    second.machine.TypeCaller("q\r", 5);
    second.machine.TypeCaller("q", 6);
    secondStatus = second.Run();
  });
  machine.TypeCaller(" ", 3);
  machine.TypeCaller("q\r", 4);
  machine.TypeCaller("q", 5);
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(secondStatus, 0);

  const std::string first = sent(), other = second.machine.line_.sent;
  EXPECT_NE(first.find("Main news 30"), std::string::npos);
  EXPECT_NE(other.find("Other news 30"), std::string::npos);
  EXPECT_EQ(first.find("Other news"), std::string::npos);
  EXPECT_EQ(other.find("Main news"), std::string::npos);
  EXPECT_EQ(first.find("No Response"), std::string::npos);
  // The second door tells the sysop in the call log; the first has nothing to tell.
  const auto told = [](const platform::FakeJournal& journal) {
    return std::count_if(journal.lines.begin(), journal.lines.end(), [](const std::string& l) {
      return l.find("another door holds this node's working files; this call uses headli0b.txt") !=
             std::string::npos;
    });
  };
  EXPECT_EQ(told(second.machine.journal_), 1);
  EXPECT_EQ(told(machine.journal_), 0);
}

}  // namespace
}  // namespace inkpost::core
