// The main-menu command D in whole scripted calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/menu_call.h"

namespace inkpost::core {
namespace {

const std::string kPrompt = " Enter your selection => ";
const std::string kChoice = CRLF + "  {1}Ansi,  {2}Ascii => ";
const std::string kHold = CRLF + "Hold one moment for display..." + CRLF;
const std::string kYellow = ESC + "[0;1;33m";
const std::string kAnyKey = ESC + "[1;33;40mPress [" + ESC + "[31mAny Key" + ESC +
                            "[33m] To Continue" + ESC + "[0m " + ESC + "[28D" + ESC + "[K" +
                            kYellow;
constexpr std::size_t kDirOffset = 25, kDirWidth = 44;
constexpr std::size_t kAnsiOffset = 69, kAsciiOffset = 93, kNameWidth = 12;
constexpr char kBulletin[] = "Night news\r\n";

// What the command of the first key sent: from the first prompt to the next menu.
std::string FirstCommand(const std::string& sent) {
  const std::size_t start = sent.find(kPrompt) + kPrompt.size();
  return sent.substr(start, sent.find(ESC + "[2J" + ESC + "[H", start) - start);
}

class DisplayCommandTest : public MainMenuTest {
 protected:
  // Conference 0 in directory dirName with the two bulletins named.
  void WriteConference(const std::string& dirName, const std::string& ansi,
                       const std::string& ascii) {
    WriteBoard({});
    std::string cnf = dir.Read("QUARV.CNF");
    cnf.replace(kDirOffset, kDirWidth, Field(dirName, kDirWidth));
    cnf.replace(kAnsiOffset, kNameWidth, Field(ansi, kNameWidth));
    cnf.replace(kAsciiOffset, kNameWidth, Field(ascii, kNameWidth));
    dir.Write("QUARV.CNF", cnf);
  }
  // The key of D, then an any-key answer and Q; the answers come one a second.
  void Script(const std::string& choice) {
    machine.TypeCaller("d", 1);
    machine.TypeCaller(choice, 2);
    if (choice == "1" || choice == "2") machine.TypeCaller(" ", 4);
    machine.TypeCaller("q", 5);
  }
};

TEST_F(DisplayCommandTest, OtherKeyReturnsAtOnce) {
  WriteConference("MAIN", "NEWS.ANS", "NEWS.ASC");
  Script("3");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(FirstCommand(sent()), kChoice);
}

TEST_F(DisplayCommandTest, BulletinIsShownThroughACopyThatIsDeletedAfterwards) {
  const struct {
    std::string choice;
    bool nodeLock;  // a multi-node board: node 1 of the drop file
    std::string copy;
    std::string otherCopy;  // left by an earlier call
  } kCases[] = {
      {"1", false, "show.ans", "show.asc"},
      {"2", false, "show.asc", "show.ans"},
      {"1", true, "show1.ans", "show1.asc"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.copy);
    machine.line_.sent.clear();
    std::filesystem::create_directory(dir.File("MAIN"));
    WriteConference("MAIN", "NEWS.ANS", "NEWS.ASC");
    dir.Write("MAIN/NEWS.ANS", kBulletin);
    dir.Write("MAIN/NEWS.ASC", kBulletin);
    dir.Write(c.otherCopy, "stale");
    if (c.nodeLock) dir.Write("DUMMYLOK.DAT", "");
    std::string copyWhileShown;
    machine.At(3, [&] {
      if (dir.Exists(c.copy)) copyWhileShown = dir.Read(c.copy);
    });
    Script(c.choice);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(FirstCommand(sent()), kChoice + kHold + CRLF + kYellow + kBulletin + CRLF + kAnyKey);
    EXPECT_EQ(copyWhileShown, kBulletin);
    for (const char* name : {"show.ans", "show.asc", "show1.ans", "show1.asc"}) {
      EXPECT_FALSE(dir.Exists(name)) << name;
    }
    std::remove(dir.File("DUMMYLOK.DAT").c_str());
  }
}

TEST_F(DisplayCommandTest, MissingBulletinIsSaidWithTheCommandThatBuildsIt) {
  // A copy left by a call that ended during the display (idle, carrier lost)
  // is another bulletin and must not be shown in place of the missing one.
  for (bool leftOver : {false, true}) {
    SCOPED_TRACE(leftOver);
    machine.line_.sent.clear();
    WriteConference("MAIN", "NEWS.ANS", "NEWS.ASC");
    if (leftOver) dir.Write("show.asc", "Other news\r\n");
    Script("2");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(FirstCommand(sent()),
              kChoice + kHold + "No bulletin yet: R builds it." + CRLF + kAnyKey);
    EXPECT_FALSE(dir.Exists("show.asc"));
  }
}

// A conference in the current directory whose bulletin bears a copy's name
// is shown from its place, and neither emptied nor deleted.
TEST_F(DisplayCommandTest, BulletinNamedLikeACopyIsNeverCopiedOntoItselfOrDeleted) {
  WriteConference(".", "SHOW.ANS", "show.asc");
  dir.Write("show.ans", kBulletin);
  dir.Write("show.asc", "plain\r\n");
  Script("1");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(FirstCommand(sent()), kChoice + kHold + CRLF + kYellow + kBulletin + CRLF + kAnyKey);
  EXPECT_EQ(dir.Read("show.ans"), kBulletin);
  EXPECT_EQ(dir.Read("show.asc"), "plain\r\n");
}

}  // namespace
}  // namespace inkpost::core
