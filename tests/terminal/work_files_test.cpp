#include "terminal/work_files.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_machine.h"
#include "support/temp_dir.h"

namespace inkpost::terminal {
namespace {

TEST(WorkFilesTest, EachNodeHasNamesOfItsOwn) {
  testing::TempDir dir;
  platform::FakeMachine machine(dir.path());
  door::Session s(machine);
  const struct {
    int node;
    const char* name;
    const char* expected;
  } kCases[] = {
      {0, "show.ans", "show.ans"},           {3, "show.ans", "show3.ans"},
      {12, "headline.txt", "headli12.txt"},  {7, "Msg.Txt", "Msg7.Txt"},
      {250, "HEADLINE.TXT", "HEADL250.TXT"},
  };
  for (const auto& c : kCases) {
    s.door.nodeNumber = static_cast<std::int16_t>(c.node);
    EXPECT_EQ(NodeWorkFile(s, c.name), c.expected) << c.node << " " << c.name;
  }
}

}  // namespace
}  // namespace inkpost::terminal
