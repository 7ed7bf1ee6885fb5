// The call log of whole scripted calls: one line per event, in order, with
// the time and node in front; never the password or a message's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/menu_call.h"

namespace inkpost::core {
namespace {

class CallLogTest : public MainMenuTest {
 protected:
  CallLogTest() { machine.clock_.Set({2026, 12, 23, 21, 4, 5}); }

  void Script(const std::vector<std::string>& pieces) {
    double at = 1;
    for (const auto& piece : pieces) machine.TypeCaller(piece, at++);
  }
  const std::vector<std::string>& log() const { return machine.journal_.lines; }
};

TEST_F(CallLogTest, AScriptedCallLogsEachEventOnceInOrder) {
  WriteBoard({});
  std::filesystem::create_directory(dir.File("MAIN"));
  // The demo record names no bulletin files: the rebuild stops at once and waits for a key.
  Script({"a", "Owls fly at dawn\r", "\r", "s", "Owl news\r", "r", "x", "q"});
  ASSERT_EQ(Run(), 0);
  const std::vector<std::string> expected = {
      "2026-12-23 21:04:05 node 0 call start: Ann Caller, 60 minutes left, COM1: at 2400, from "
      "DOOR.SYS",
      "2026-12-23 21:04:10 node 0 add: conference \"Main Board\", message 0, \"Owl news\"",
      "2026-12-23 21:04:11 node 0 rebuild: conference \"Main Board\", style 2",
      "2026-12-23 21:04:11 node 0 rebuild: Nothing rebuilt: \"\" is not a valid file name",
      "2026-12-23 21:04:14 node 0 call end: quit, status 0",
  };
  EXPECT_EQ(log(), expected);
  for (const std::string& line : log()) {
    EXPECT_EQ(line.find("PW"), std::string::npos) << line;
    EXPECT_EQ(line.find("Owls fly"), std::string::npos) << line;
  }
  EXPECT_TRUE(machine.endings.empty());  // a quit is no news for the sysop
}

TEST_F(CallLogTest, HeadlinesInCodePage437AreLoggedAsUtf8TextTheirQuotesEscaped) {
  WriteBoard({});
  std::filesystem::create_directory(dir.File("MAIN"));
  Script({"a", "Ferry\r", "\r", "s", "Caf\x82 \xab \xb3 \xe1 \"x\\\"\r", "q"});
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(log().size(), 3u);
  EXPECT_EQ(log()[1],
            "2026-12-23 21:04:10 node 0 add: conference \"Main Board\", message 0, "
            "\"Caf\xc3\xa9 \xc2\xbd \xe2\x94\x82 \xc3\x9f \\\"x\\\\\\\"\"");  // é ½ │ ß "x\"
}

TEST_F(CallLogTest, EndingsOtherThanAQuitAreLoggedAndReported) {
  WriteBoard({});
  machine.At(1, [this] { machine.line_.carrier = false; });
  machine.TypeCaller("x", 2);
  EXPECT_EQ(Run(), 0);
  ASSERT_FALSE(log().empty());
  EXPECT_EQ(log().back(), "2026-12-23 21:04:08 node 0 call end: Lost Carrier!, status 0");
  EXPECT_EQ(machine.endings, std::vector<std::string>{"Lost Carrier!"});
}

}  // namespace
}  // namespace inkpost::core
