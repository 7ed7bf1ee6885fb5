#include "door/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkpost::door {
namespace {

TEST(NoChargeSwitchTest, FoundAnywhereInAnyCase) {
  EXPECT_TRUE(HasNoChargeSwitch("/nc"));
  EXPECT_TRUE(HasNoChargeSwitch("X /NC Y"));
  EXPECT_TRUE(HasNoChargeSwitch("/Nc"));
  EXPECT_FALSE(HasNoChargeSwitch("/N C"));
  EXPECT_FALSE(HasNoChargeSwitch(""));
}

TEST(ReadCommandLineTest, OptionsBesideTheBbsWords) {
  const CommandLineSettings c =
      ReadCommandLine({"/NC", "--drop-dir", "/bbs/drop/node3", "--node=3", "--line", "stdio",
                       "--console=none", "--log", "none", "%U"});
  EXPECT_EQ(c.error, "");
  EXPECT_EQ(c.dropDir, "/bbs/drop/node3");
  EXPECT_EQ(c.node, 3);
  EXPECT_EQ(c.line, "stdio");
  EXPECT_EQ(c.console, "none");
  EXPECT_EQ(c.log, "none");
  const CommandLineSettings none = ReadCommandLine({"door", "/nc"});
  EXPECT_EQ(none.error, "");
  EXPECT_FALSE(none.dropDir || none.node);
  EXPECT_EQ(none.line, "");
}

TEST(ReadCommandLineTest, ABadOptionStopsTheStartWithItsName) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } kCases[] = {
      {{"--drop_dir", "x"}, "unknown option --drop_dir (see inkpost --help)"},
      {{"--node"}, "--node needs a value from 0 to 9999 (see inkpost --help)"},
      {{"--node", "12a"}, "--node needs a value from 0 to 9999 (see inkpost --help)"},
      {{"--node=10000"}, "--node needs a value from 0 to 9999 (see inkpost --help)"},
      {{"--drop-dir="}, "--drop-dir needs a value (see inkpost --help)"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ReadCommandLine(c.args).error, c.error) << c.args[0];
}

}  // namespace
}  // namespace inkpost::door
