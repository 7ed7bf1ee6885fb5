#include "door/work_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "platform/fake/fake_machine.h"
#include "support/temp_dir.h"

namespace inkpost::terminal {
namespace {

WorkFilesClaim Claim(door::Session& s) {
  std::string problem;
  const WorkFilesClaim claim = ClaimWorkFiles(s, problem);
  EXPECT_EQ(problem, "");
  return claim;
}

TEST(WorkFilesTest, EachNodeHasNamesOfItsOwn) {
  testing::TempDir dir;
  platform::FakeMachine machine(dir.path());
  door::Session s(machine);
  const struct {
    int node;
    const char* suffix;  // a second door's letter
    const char* name;
    const char* expected;
  } kCases[] = {
      {0, "", "show.ans", "show.ans"},           {3, "", "show.ans", "show3.ans"},
      {12, "", "headline.txt", "headli12.txt"},  {7, "", "Msg.Txt", "Msg7.Txt"},
      {250, "", "HEADLINE.TXT", "HEADL250.TXT"}, {0, "b", "show.ans", "show0b.ans"},
      {3, "b", "headline.txt", "headli3b.txt"},  {12, "c", "headline.txt", "headl12c.txt"},
  };
  for (const auto& c : kCases) {
    s.door.nodeNumber = static_cast<std::int16_t>(c.node);
    s.workFileSuffix = c.suffix;
    EXPECT_EQ(NodeWorkFile(s, c.name), c.expected) << c.node << c.suffix << " " << c.name;
  }
}

// Doors started in one directory on one node number, as a BBS without node
// lock files starts them: each holds a set of names until its call ends.
TEST(WorkFilesTest, ASecondDoorOnTheSameNodeTakesNamesOfItsOwn) {
  testing::TempDir dir;
  const auto door = [&dir] {
    struct Door {
      explicit Door(const std::string& root) : machine(root), s(machine) {}
      platform::FakeMachine machine;
      door::Session s;
    };
    return std::make_unique<Door>(dir.path());
  };
  auto first = door(), second = door(), third = door();
  EXPECT_EQ(Claim(first->s), WorkFilesClaim::kNodeNames);
  EXPECT_EQ(Claim(second->s), WorkFilesClaim::kOwnNames);
  EXPECT_EQ(Claim(third->s), WorkFilesClaim::kOwnNames);
  EXPECT_EQ(NodeWorkFile(first->s, "headline.txt"), "headline.txt");
  EXPECT_EQ(NodeWorkFile(second->s, "headline.txt"), "headli0b.txt");
  EXPECT_EQ(NodeWorkFile(third->s, "headline.txt"), "headli0c.txt");

  DeleteWorkFiles(first->s);  // the first call ends: its names are free again
  EXPECT_FALSE(dir.Exists("WORK.LCK"));
  EXPECT_TRUE(dir.Exists("WORK0b.LCK"));
  auto fourth = door();
  EXPECT_EQ(Claim(fourth->s), WorkFilesClaim::kNodeNames);
  EXPECT_EQ(NodeWorkFile(fourth->s, "headline.txt"), "headline.txt");
}

// A WORK.LCK that cannot be opened (here a directory of that name; on a
// board, also a file of another user's) guards nothing: the door takes names
// of its own, and a second door others again.
TEST(WorkFilesTest, AnUnusableLockLeadsToNamesOfItsOwn) {
  testing::TempDir dir;
  ::mkdir(dir.File("WORK.LCK").c_str(), 0755);
  platform::FakeMachine machine(dir.path()), second(dir.path());
  door::Session s(machine), other(second);
  std::string problem;
  EXPECT_EQ(ClaimWorkFiles(s, problem), WorkFilesClaim::kOwnNames);
  EXPECT_EQ(problem, dir.File("WORK.LCK") + ": Is a directory");
  EXPECT_EQ(ClaimWorkFiles(other, problem), WorkFilesClaim::kOwnNames);
  EXPECT_EQ(NodeWorkFile(s, "headline.txt"), "headli0b.txt");
  EXPECT_EQ(NodeWorkFile(other, "headline.txt"), "headli0c.txt");
}

TEST(WorkFilesTest, ADirectoryThatCannotHoldTheLockHoldsNoNames) {
  testing::TempDir dir;
  platform::FakeMachine machine(dir.path());
  machine.dosFiles().SetHostCurrentDirectory(dir.path() + "/gone");
  door::Session s(machine);
  s.door.nodeNumber = 4;
  std::string problem;
  EXPECT_EQ(ClaimWorkFiles(s, problem), WorkFilesClaim::kNotHeld);
  EXPECT_EQ(problem, dir.path() + "/gone/WORK4.LCK: No such file or directory");
}

TEST(WorkFilesTest, EachWorkFileNamesTheLockThatGuardsIt) {
  const struct {
    const char* name;
    const char* lock;
  } kCases[] = {
      {"headline.txt", "WORK.LCK"},
      {"show9.ans", "WORK9.LCK"},
      {"headli12.txt", "WORK12.LCK"},
      {"SHOW0B.ASC", "WORK0B.LCK"},
      {"WORK3.LCK", "WORK3.LCK"},
      {"Msg7c.Txt", "WORK7c.LCK"},
      {"news.ans", ""},
      {"show.txt", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(WorkFilesLockOf(c.name), c.lock) << c.name;
}

}  // namespace
}  // namespace inkpost::terminal
