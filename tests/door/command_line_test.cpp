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
  const CommandLineSettings c = ReadCommandLine({"/NC",
                                                 "--drop-dir",
                                                 "/bbs/drop/node3",
                                                 "--node=3",
                                                 "--line",
                                                 "stdio",
                                                 "--console=none",
                                                 "--log",
                                                 "none",
                                                 "%U",
                                                 "--drop-file",
                                                 "door32.sys",
                                                 "--board=/bbs/doors/inkpost",
                                                 "--sysop",
                                                 "Night Desk",
                                                 "--bbs-name",
                                                 "Night Owl",
                                                 "--page-length=0",
                                                 "--time-left",
                                                 "59",
                                                 "--menu-idle",
                                                 "15"});
  EXPECT_EQ(c.error, "");
  EXPECT_EQ(c.pageLength, 0);
  EXPECT_EQ(c.timeLeft, 59);
  EXPECT_EQ(c.menuIdle, 15);
  EXPECT_EQ(c.dropFile, "door32.sys");
  EXPECT_EQ(c.board, "/bbs/doors/inkpost");
  EXPECT_EQ(c.sysop, "Night Desk");
  EXPECT_EQ(c.bbsName, "Night Owl");
  EXPECT_EQ(c.dropDir, "/bbs/drop/node3");
  EXPECT_EQ(c.node, 3);
  EXPECT_EQ(c.line, "stdio");
  EXPECT_EQ(c.console, "none");
  EXPECT_EQ(c.log, "none");
  const CommandLineSettings none = ReadCommandLine({"door", "/nc"});
  EXPECT_EQ(none.error, "");
  EXPECT_FALSE(none.dropDir || none.node || none.dropFile || none.board || none.sysop ||
               none.bbsName || none.pageLength || none.timeLeft || none.menuIdle);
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
      {{"--edit-level", "-1"}, "--edit-level needs a value from 0 to 32767 (see inkpost --help)"},
      {{"--edit-level=32768"}, "--edit-level needs a value from 0 to 32767 (see inkpost --help)"},
      {{"--edit-level", "ten"}, "--edit-level needs a value from 0 to 32767 (see inkpost --help)"},
      {{"--page-length", "1000"},
       "--page-length needs a value from 0 to 999 (0: never pause) (see inkpost --help)"},
      {{"--time-left", "-1"},
       "--time-left needs a value from 0 to 32767 (minutes) (see inkpost --help)"},
      {{"--menu-idle", "0"},
       "--menu-idle needs a value from 1 to 32767 (minutes) (see inkpost --help)"},
      // The first fault is named, whatever follows it.
      {{"--x", "--node", "x"}, "unknown option --x (see inkpost --help)"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ReadCommandLine(c.args).error, c.error) << c.args[0];
}

TEST(ReadCommandLineTest, EditLevelAndTheAnswersWhereverTheyStand) {
  const CommandLineSettings level = ReadCommandLine({"%N", "--edit-level", "100", "/NC"});
  EXPECT_EQ(level.error, "");
  EXPECT_EQ(level.editLevel, 100);
  EXPECT_FALSE(ReadCommandLine({"--node", "1"}).editLevel);

  const struct {
    std::vector<std::string> args;
    bool help, version;
  } kCases[] = {
      {{"--help", "/NC"}, true, false},
      {{"--version", "--node", "1"}, false, true},
      {{"--bad", "--help"}, true, false},
      {{"/NC", "--node=2", "--version"}, false, true},
  };
  for (const auto& c : kCases) {
    const CommandLineSettings got = ReadCommandLine(c.args);
    EXPECT_EQ(got.help, c.help) << c.args[0];
    EXPECT_EQ(got.version, c.version) << c.args[0];
  }
}

}  // namespace
}  // namespace inkpost::door
