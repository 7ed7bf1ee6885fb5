#include "setup/news_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "setup/config_editor.h"
#include "setup/demo_board.h"
#include "support/temp_dir.h"

namespace inkpost::setup {
namespace {

const std::string kBlank(60, ' ');

// Text from a script into the lines of a message, as the entry's 60-column
// field would take it.
TEST(NewsCommandsTest, TypedTextBecomesTheLinesOfAMessage) {
  struct Case {
    const char* what;
    std::string typed;
    std::vector<std::string> lines;
  };
  const std::string sixty(60, 'x');
  const Case kCases[] = {
      {"one line", "Hello\n", {"Hello"}},
      {"no final line end", "Hello", {"Hello"}},
      {"CR LF", "One\r\nTwo\r\n", {"One", "Two"}},
      {"trailing blanks go", "Hello   \n", {"Hello"}},
      {"a blank line inside stays, as 60 blanks", "One\n\nTwo\n", {"One", kBlank, "Two"}},
      {"blank lines at the end go", "One\n\n  \n\n", {"One"}},
      {"nothing at all", "", {}},
      {"exactly 60", sixty + "\n", {sixty}},
      {"wrapped at the last blank",
       std::string(55, 'a') + " bbbbbbbbbb cc\n",
       {std::string(55, 'a'), "bbbbbbbbbb cc"}},
      {"a word longer than a line is cut", sixty + "yz\n", {sixty, "yz"}},
      {"tabs to the next eighth column", "a\tb\n", {"a       b"}},
      {"UTF-8 to CP437", "Caf\xc3\xa9 \xe2\x95\x90\n", {"Caf\x82 \xcd"}},
      {"CP437 as it is", "Caf\x82\n", {"Caf\x82"}},
      {"UTF-8 with a stray CP437 byte keeps both",
       "Caf\xc3\xa9 \x82t\xc3\xa9\n",
       {"Caf\x82 \x82t\x82"}},
      {"a sequence cut short or overlong is CP437", "\xc3 \xc0\xaf\n", {"\xc3 \xc0\xaf"}},
      {"a no-break space is a blank, not the blank-line byte", "a\xc2\xa0z\n", {"a z"}},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> lines;
    const Outcome o = MessageLines(c.typed, lines);
    EXPECT_TRUE(o.ok()) << c.what << ": " << o.message;
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

TEST(NewsCommandsTest, TextTheMessageCannotHoldIsRefused) {
  std::string hundred, hundredAndOne;
  for (int i = 0; i < 100; ++i) hundred += "line\n";
  hundredAndOne = hundred + "one more\n";
  std::vector<std::string> lines;
  EXPECT_TRUE(MessageLines(hundred, lines).ok());
  EXPECT_EQ(lines.size(), 100u);
  // A long line that wraps into the 101st counts too.
  EXPECT_EQ(MessageLines(hundredAndOne, lines).status, Status::kRefused);
  EXPECT_EQ(MessageLines(hundred.substr(5) + std::string(70, 'w'), lines).status, Status::kRefused);
  EXPECT_EQ(MessageLines("bell\x07\n", lines).status, Status::kRefused);
  EXPECT_EQ(MessageLines("snow \xe2\x98\x83\n", lines, Unmapped::kRefused).status,
            Status::kRefused);
}

TEST(NewsCommandsTest, WordProcessorFormsBecomePlainAndTheRestQuestionMarks) {
  std::vector<std::string> lines;
  // Curly quotes, an em dash, an apostrophe, the ellipsis, a narrow no-break space.
  const Outcome plain = MessageLines(
      "\xe2\x80\x9cOwls\xe2\x80\x9d \xe2\x80\x94 it\xe2\x80\x99s late\xe2\x80\xa6\n"
      "10\xe2\x80\xafkm \xe2\x80\x93 \xe2\x80\x98ok\xe2\x80\x99\n",
      lines);
  EXPECT_EQ(plain.status, Status::kDone);
  EXPECT_TRUE(plain.warnings.empty());
  EXPECT_EQ(lines, (std::vector<std::string>{"\"Owls\" - it's late...", "10 km - 'ok'"}));

  const std::string typed = "one\nsnow \xe2\x98\x83 and \xf0\x9f\x98\x80\n";
  const Outcome replaced = MessageLines(typed, lines);
  EXPECT_EQ(replaced.status, Status::kReplaced);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "snow ? and ?"}));
  EXPECT_EQ(replaced.warnings,
            (std::vector<std::string>{
                "the text, line 2, column 6: U+2603 has no code page 437 form; stored as ?",
                "the text, line 2, column 12: U+1F600 has no code page 437 form; stored as ?"}));
  const Outcome refused = MessageLines(typed, lines, Unmapped::kRefused);
  EXPECT_EQ(refused.status, Status::kRefused);
  EXPECT_EQ(refused.message,
            "the text, line 2, column 6: U+2603 has no code page 437 form (nothing added)");
}

TEST(NewsCommandsTest, AddShowDeleteThroughTheStore) {
  ::unsetenv("INKPOST_LOG");  // the default log: inkpost.log in the board directory
  testing::TempDir board;
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  const NewsTarget target{board.path(), {1}};
  std::ostringstream out;
  std::istringstream text("First\nSecond\n");
  ASSERT_TRUE(AddNews(target, "Caf\xc3\xa9", text, out).ok());
  EXPECT_EQ(out.str(), "added message 1 to conference 1 (Programming)\n");
  // The record's counters move as the door's add moves them.
  const std::string cnf = board.Read("QUARV.CNF");
  EXPECT_EQ(cnf.substr(161 + 141, 4), std::string("\x02\x00\x01\x00", 4));
  const std::string stored = board.Read("PROG/QUARV.WP");
  ASSERT_EQ(stored.size(), 38u + 120u);
  EXPECT_EQ(stored.substr(4, 32), std::string("\x01\x00", 2) + "Caf\x82" + std::string(26, ' '));

  out.str("");
  ASSERT_TRUE(ShowNews(target, 1, out).ok());
  EXPECT_NE(out.str().find("Caf\xc3\xa9\nFirst\nSecond\n"), std::string::npos) << out.str();
  EXPECT_EQ(ShowNews(target, 2, out).status, Status::kRefused);

  std::istringstream tooLong("x\n");
  EXPECT_EQ(AddNews(target, std::string(26, 'h'), tooLong, out).status, Status::kRefused);
  std::istringstream dotted("x\n");
  const Outcome threeDots = AddNews(target, std::string(23, 'h') + "\xe2\x80\xa6", dotted, out);
  EXPECT_EQ(threeDots.message, "--headline: \"" + std::string(23, 'h') +
                                   "\xe2\x80\xa6\" is longer than 25 characters as stored (\"" +
                                   std::string(23, 'h') + "...\")");
  std::istringstream unused("x\n");
  EXPECT_EQ(AddNews({board.path(), {5}}, "Nobody", unused, out).status, Status::kRefused);
  EXPECT_EQ(board.Read("PROG/QUARV.WP"), stored);

  ASSERT_TRUE(DeleteNews(target, 1, out).ok());
  EXPECT_EQ(board.Read("PROG/QUARV.WP"), "");
  EXPECT_EQ(board.Read("QUARV.CNF").substr(161 + 141, 4), std::string("\x02\x00\x00\x00", 4));
  EXPECT_EQ(DeleteNews(target, 1, out).status, Status::kRefused);

  // The board's call log, in the board directory, says what the script did.
  const std::string log = board.Read("inkpost.log");
  EXPECT_NE(log.find(" node 0 add by inkpost-setup: conference \"Programming\", message 1, "
                     "\"Caf\xc3\xa9\"\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" node 0 delete by inkpost-setup: conference \"Programming\", message 1, "
                     "\"Caf\xc3\xa9\"\n"),
            std::string::npos)
      << log;
}

TEST(NewsCommandsTest, ARebuildThatCannotRunSaysWhyAndFails) {
  testing::TempDir board;
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  std::string cnf = board.Read("QUARV.CNF");
  cnf.replace(69, 12, "..\\OUT.ANS  ");  // another program's record
  board.Write("QUARV.CNF", cnf);
  std::ostringstream out;
  const Outcome o = RebuildNews({board.path(), {0}}, out);
  EXPECT_EQ(o.status, Status::kFailed);
  EXPECT_NE(o.message.find("Nothing rebuilt"), std::string::npos) << o.message;

  // A bulletin that would be the drop file is refused as the door refuses it.
  cnf.replace(25, 44, "." + std::string(43, ' '));
  cnf.replace(69, 12, "DOOR.SYS    ");
  board.Write("QUARV.CNF", cnf);
  const std::string dropFile = board.Read("DOOR.SYS");
  const Outcome drop = RebuildNews({board.path(), {0}}, out);
  EXPECT_EQ(drop.status, Status::kFailed);
  EXPECT_NE(drop.message.find("a file the door reads"), std::string::npos) << drop.message;
  EXPECT_EQ(board.Read("DOOR.SYS"), dropFile);
}

}  // namespace
}  // namespace inkpost::setup
