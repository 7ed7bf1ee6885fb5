// The main-menu commands C, H, P, Q, R, S and X in whole scripted calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/menu_call.h"

namespace inkpost::core {
namespace {

constexpr std::size_t kRecord = 161;
constexpr std::size_t kStyleOffset = 145;
const std::string kPrompt = " Enter your selection => ";

// The menu drawn last before the door ended: between the last two clears.
std::string LastMenu(const std::string& sent) {
  const std::size_t quit = sent.rfind(ESC + "[2J" + ESC + "[H");
  const std::size_t menu = sent.rfind(ESC + "[2J" + ESC + "[H", quit - 1);
  return sent.substr(menu, quit - menu);
}

// What the command of the first key sent: from the first prompt to the next menu.
std::string FirstCommand(const std::string& sent) {
  const std::size_t start = sent.find(kPrompt) + kPrompt.size();
  return sent.substr(start, sent.find(ESC + "[2J" + ESC + "[H", start) - start);
}

class CommandsTest : public MainMenuTest {
 protected:
  void Script(const std::vector<std::string>& pieces) {
    double at = 1;
    for (const auto& piece : pieces) machine.TypeCaller(piece, at++);
  }
};

TEST_F(CommandsTest, ChangeConference) {
  const struct {
    const char* typed;
    const char* shown;  // conference of the menu that follows
  } kCases[] = {
      {"\r", " Main Board Sysop: "},     // empty: conference 0
      {"x\r", " Main Board Sysop: "},    // no number: conference 0
      {"99\r", " Last One Sysop: "},     // record 100
      {"-5\r", " Fifth Sysop: "},        // out of range: nothing changes
      {"100\r", " Main Board Sysop: "},  // two characters only: 10, not available
      {"5.5\r", " Fifth Sysop: "},       // "5." is 5
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    machine.line_.sent.clear();
    WriteBoard({.otherConferences = {{5, "Fifth"}, {99, "Last One"}}});
    Script({"c", "5\r", "c", c.typed, "", "", "q"});
    ASSERT_EQ(Run(), 0);
    EXPECT_NE(LastMenu(sent()).find(c.shown), std::string::npos) << LastMenu(sent());
  }
}

TEST_F(CommandsTest, ChangeConferencePromptAndField) {
  WriteBoard({});
  Script({"c", "123\r", "", "", "q"});
  ASSERT_EQ(Run(), 0);
  // At most two characters are taken: the 3 is not echoed.
  const std::string expected =
      CRLF + CRLF + "Change to conference # => " + ESC + "[0;1;37m" + "12" + CRLF;
  EXPECT_EQ(FirstCommand(sent()).substr(0, expected.size()), expected);
}

TEST_F(CommandsTest, OutputStyleIsStoredOnlyFrom1To4) {
  const struct {
    const char* typed;
    int style;  // stored afterwards; 2 was there before
  } kCases[] = {{"0\r", 2}, {"5\r", 2}, {"x\r", 2}, {"\r", 2}, {"1\r", 1}, {"4\r", 4}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    machine.line_.sent.clear();
    WriteBoard({});
    std::string expected = dir.Read("QUARV.CNF");
    expected[kStyleOffset] = static_cast<char>(c.style);
    Script({"s", c.typed, "q"});
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(dir.Read("QUARV.CNF"), expected);
    EXPECT_EQ(FirstCommand(sent()).substr(0, 51),
              CRLF + "{1}Plain, {2}Newspaper, {3}Printer, {4}Banner => ");
  }
}

TEST_F(CommandsTest, StyleAfterARefusedChangeIsStoredForTheSameConference) {
  WriteBoard({.otherConferences = {{5, "Fifth"}}});
  Script({"c", "5\r", "c", "-5\r", "s", "3\r", "x", "q"});
  std::string expected = dir.Read("QUARV.CNF");
  expected[5 * kRecord + kStyleOffset] = 3;  // record 6
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(dir.Read("QUARV.CNF"), expected);
  EXPECT_NE(LastMenu(sent()).find(" [E] Edit/Delete messages      [S] Set ouput Style (Printer "
                                  "Paper)" +
                                  CRLF),
            std::string::npos);
}

// S and U store their fields under the conference's rewrite lock: while
// another node holds it (a rewrite running), they wait, then store nothing.
TEST_F(CommandsTest, StyleAndColoursWaitForTheRewriteLockOfAnotherNode) {
  const struct {
    const char* what;
    std::vector<std::string> script;
  } kCases[] = {
      {"S", {"s", "3\r", "x", "q"}},
      {"U", {"u", "2", "1\r", "14\r", "Y", " ", "x", "q", "q"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    machine.line_.sent.clear();
    WriteBoard({});
    std::filesystem::create_directories(dir.File("MAIN"));
    const int held = ::open(dir.File("MAIN/QUARV.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const std::string before = dir.Read("QUARV.CNF");
    Script(c.script);
    ASSERT_EQ(Run(), 0);
    ::close(held);
    EXPECT_EQ(dir.Read("QUARV.CNF"), before);
    EXPECT_NE(sent().find(" Conference file is busy. Nothing saved. "), std::string::npos);
  }
}

TEST_F(CommandsTest, HelpIsWrittenBelowThePromptThenTheMenuComesBack) {
  WriteBoard({});
  Script({"h", " ", "q"});
  ASSERT_EQ(Run(), 0);
  const std::string help =
      CRLF + CRLF + ESC + "[0;1;36m" + "Main Menu Help" + CRLF + CRLF + CRLF +
      "All functions are effective for the current conference only" + CRLF + CRLF +
      "[A] Add a new message to the current conference" + CRLF +
      "[E] Edit/delete messages - displays message headers for selection" + CRLF +
      "[C] Change to another conference. Must be pre-intialized by Quarv 3.0" + CRLF +
      "[P] Page the sysop if available" + CRLF +
      "[X] Toggle between Expert and Non-expert display" + CRLF + "[H] Displays this HELP screen" +
      CRLF + "[R] Rebuilds ansi/ascii files current conference only" + CRLF +
      "[S] Select type of output display (ie, Newspaper, Banner)" + CRLF +
      "[D] Display ansi or ascii files" + CRLF + "[Q] Quit Inkpost and return to bulletin board" +
      CRLF + "[U] Update ansi display colors" + CRLF + CRLF + CRLF + ESC + "[1;33;40mPress [" +
      ESC + "[31mAny Key" + ESC + "[33m] To Continue" + ESC + "[0m " + ESC + "[28D" + ESC + "[K" +
      ESC + "[0;1;33m";
  EXPECT_EQ(FirstCommand(sent()), help);
}

TEST_F(CommandsTest, PageAlwaysSoundsTheTuneAndKeepsThePageBellSetting) {
  WriteBoard({.pageBell = "N"});
  bool bellDuringPage = false;
  bool bellAfterPage = true;
  machine.TypeCaller("p", 1);
  machine.At(10, [&] { bellDuringPage = s.door.pageBell; });
  machine.TypeCaller(" ", 40);  // the any-key prompt after the unanswered page
  machine.At(41, [&] { bellAfterPage = s.door.pageBell; });
  machine.TypeCaller("q", 42);
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(bellDuringPage);
  EXPECT_FALSE(bellAfterPage);
  bool tune = false;
  for (const auto& sound : machine.speaker_.sounds) tune = tune || sound.hertz > 0;
  EXPECT_TRUE(tune);
}

TEST_F(CommandsTest, QuitCreditsTimeOnlyInNoChargeModeAndDeletesTheWorkFiles) {
  for (const bool noCharge : {false, true}) {
    SCOPED_TRACE(noCharge);
    machine.line_.sent.clear();
    WriteBoard({});
    dir.Write("headline.txt", "list");
    dir.Write("Msg.Txt", "message");
    dir.Write("show.asc", "kept");
    s.commandLine = noCharge ? "door /nc" : "door";
    s.door.timeAdjust = 0;
    machine.TypeCaller("q", 300);  // five minutes at the menu
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(s.door.timeAdjust, noCharge ? 5 : 0);
    EXPECT_FALSE(dir.Exists("headline.txt"));
    EXPECT_FALSE(dir.Exists("Msg.Txt"));
    EXPECT_TRUE(dir.Exists("show.asc"));
    EXPECT_EQ(FirstCommand(sent()), "");  // straight to the clear of the farewell
  }
}

TEST_F(CommandsTest, RebuildTellsTheUserFirst) {
  WriteBoard({});
  std::filesystem::create_directory(dir.File("MAIN"));
  Script({"r", "q"});
  ASSERT_EQ(Run(), 0);
  const std::string notice = CRLF + CRLF + "Rebuilding files. Please be patient..." + CRLF;
  EXPECT_EQ(FirstCommand(sent()).substr(0, notice.size()), notice);
}

// A bulletin may not be written over a file the door reads: by its name in
// the door's own directory, or by a link to it.
TEST_F(CommandsTest, RebuildRefusesABulletinThatIsAFileTheDoorReads) {
  const struct {
    const char* directory;
    const char* bulletin;
    const char* linkTo;  // the bulletin is made a hard link to this file first
    const char* kept;
  } kCases[] = {
      {".", "QUARV.CNF", nullptr, "QUARV.CNF"},     {".", "door.sys", nullptr, "DOOR.SYS"},
      {".", "KOVBBS.CNF", nullptr, "KOVBBS.CNF"},   {".", "DOOR.CNF", nullptr, "DOOR.CNF"},
      {"MAIN", "NEWS.ASC", "DOOR.SYS", "DOOR.SYS"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bulletin);
    machine.line_.sent.clear();
    WriteBoard({});
    std::string cnf = dir.Read("QUARV.CNF");
    cnf.replace(25, 44, Field(c.directory, 44));
    cnf.replace(69, 12, Field("NEWS.ANS", 12));
    cnf.replace(93, 12, Field(c.bulletin, 12));
    dir.Write("QUARV.CNF", cnf);
    std::filesystem::create_directory(dir.File("MAIN"));
    if (c.linkTo) std::filesystem::create_hard_link(dir.File(c.linkTo), dir.File("MAIN/NEWS.ASC"));
    const std::string before = dir.Read(c.kept);
    Script({"r", " ", "q"});
    ASSERT_EQ(Run(), 0);
    EXPECT_NE(sent().find("     Nothing rebuilt: \"" + std::string(c.bulletin) +
                          "\" is a file the door reads" + CRLF),
              std::string::npos)
        << sent();
    EXPECT_EQ(dir.Read(c.kept), before);
    std::filesystem::remove(dir.File("MAIN/NEWS.ASC"));
  }
}

}  // namespace
}  // namespace inkpost::core
