// Scripted sessions of the line editor, entered from the message list: the
// caller's bytes, "Msg.Txt" and what the rewrites leave in QUARV.WP.
#include "news/line_editor.h"

#include <gtest/gtest.h>

#include "support/news_session.h"

namespace inkpost::news {
namespace {

using testing::HandLine;
using testing::HandMessage;
using testing::NewsSessionTest;

const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";
const std::string kTyped = ESC + "[0;1;37m";
const std::string kPrompt = " {H}elp, C, D, E, I, K, R, S, T, Q => ";
const std::string kQuitWarning = " Message not saved. All changes will be lost ";
const std::string kRereadWarning = " All changes will be lost ";
const std::string kQuestion = " CONTINUE {N/y} ";
const std::string kSaving = " Saving Message.. Please be patient.....";
const std::string kReading = "Reading Quarv.wp... One moment....";
const std::string kRuler = "|........1.........2.........3.........4.........5.........|";
const std::string kBlanks(60, ' ');
constexpr std::uint16_t kMarch15 = 0xBC4E;
constexpr std::uint16_t kTenAm = 0x5000;
constexpr std::uint16_t kNewYear99 = 0xC77E;  // 12/31/99
constexpr std::uint16_t kNoon = 0x6000;

std::string Headline30(const std::string& text) {
  return text + std::string(30 - text.size(), ' ');
}

// "Msg.Txt" of a message dated 12/31/99 at noon; lines as shown.
std::string MsgTxt(int number, const std::string& headline, const std::vector<std::string>& lines) {
  std::string text = "Message # " + std::to_string(number) + " created 12/31/99 @ 12:00pm" + CRLF +
                     "Headline: " + headline + CRLF + std::string(67, '-') + CRLF;
  for (std::size_t k = 0; k < lines.size(); ++k)
    text += (k + 1 < 10 ? "  " : " ") + std::to_string(k + 1) + " => " + lines[k] + CRLF;
  return text;
}

// What the caller receives when a message is shown.
std::string Shown(const std::string& msgTxt) {
  return ESC + "[0;37m" + ESC + "[2J" + ESC + "[H" + CRLF + ESC + "[0;1;33m" + msgTxt + CRLF;
}

std::string Stored(std::int16_t number, const std::string& headline, const std::string& text) {
  return HandMessage(kNewYear99, kNoon, number, headline, text);
}

class LineEditorTest : public NewsSessionTest {};

TEST_F(LineEditorTest, ContinueOnNinetyNineLinesTakesOneMoreThenRefusesAfterTwoSeconds) {
  f.session.door.pageLength = 0;  // the long message is shown without pauses
  std::string text;
  std::vector<std::string> shown;
  for (int n = 1; n <= 99; ++n) {
    text += HandLine("L" + std::to_string(n));
    shown.push_back("L" + std::to_string(n));
  }
  f.WriteMessageFile(Stored(5, "Long", text));
  const long long start = f.machine.clock_.millis();
  long long seenAt = 0;
  Script({"1\r", "C", "L100\r", "S", "Q\r"}, 5);  // L100 arrives at 15 s
  f.machine.At(15.5, [&] { seenAt = f.machine.clock_.millis() - start; });
  RunEditor();
  shown.push_back("L100");
  const std::string expected =
      "C" + CRLF + CRLF + CRLF +
      "       | -------  ENTER A BLANK LINE {cr} TO END MESSAGE  ------- |" + CRLF + "\a" +
      "       " + kRuler + CRLF + ESC + "[0;1;35m" + " 100 => " + kTyped + "L100" + CRLF +
      " Maximum lines exceeded \a" + Shown(MsgTxt(5, Headline30("Long"), shown)) + kPrompt + "S";
  EXPECT_NE(sent().find(expected), std::string::npos);
  EXPECT_GE(seenAt, 17000);  // the prompt waited for the 2-second pause
  EXPECT_EQ(f.machine.speaker_.sounds.size(), 2u);
  // Saved at 10:00:20 with all 100 lines.
  EXPECT_EQ(f.MessageFile(), HandMessage(kMarch15, 0x500A, 5, "Long", text + HandLine("L100")));
}

TEST_F(LineEditorTest, AHundredLineMessageEditedAndSavedKeepsAllItsLines) {
  f.session.door.pageLength = 0;
  std::string rest;
  for (int n = 2; n <= 100; ++n) rest += HandLine("L" + std::to_string(n));
  f.WriteMessageFile(Stored(6, "Hundred", HandLine("L1") + rest));
  Script({"1\r", "E", "1\r", "New first\r", "S", "Q\r"}, 5);  // S at 10:00:25
  RunEditor();
  EXPECT_EQ(f.MessageFile(),
            HandMessage(kMarch15, 0x500C, 6, "Hundred", HandLine("New first") + rest));
}

TEST_F(LineEditorTest, DeletingTheOnlyLineAndSavingKeepsNumberAndPlaceWithTheDateOfTheSave) {
  const std::string before = Stored(9, "First", HandLine("a"));
  const std::string after = Stored(7, "Third", HandLine("c"));
  f.WriteMessageFile(before + Stored(8, "Only", HandLine("only line")) + after);
  Script({"2\r", "D", "1\r", "S", "Q\r"});
  RunEditor();
  EXPECT_NE(sent().find("D" + CRLF + "Enter line number to delete => " + kTyped + "1" + CRLF +
                        Shown(MsgTxt(8, Headline30("Only"), {})) + kPrompt + "S" + CRLF + CRLF +
                        kSaving + CRLF + ESC + "[2J" + ESC + "[H" + kReading),
            std::string::npos);
  // Saved at 10:00:04: textLength 0, between the same neighbours.
  EXPECT_EQ(f.MessageFile(), before + HandMessage(kMarch15, 0x5002, 8, "Only", "") + after);
  EXPECT_NE(f.dir.Read("headline.txt")
                .find("#  8  => Only" + std::string(26, ' ') + "   03/15/94 at 10:00am"),
            std::string::npos);
}

TEST_F(LineEditorTest, InsertAtTheStartAtTheEndAndPastIt) {
  f.WriteMessageFile(Stored(4, "Ins", HandLine("first") + "\xFF"));
  Script({"1\r", "I", "1\r", "I", "4\r", "I", "9\r", "I", "99\r", "S", "Q\r"});
  RunEditor();
  // The blank line keeps its 60 blanks on the screen; "first" loses its own.
  EXPECT_NE(sent().find(Shown(MsgTxt(4, Headline30("Ins"), {"first", kBlanks}))),
            std::string::npos);
  // 99 is out of range: the prompt comes back at once.
  EXPECT_NE(sent().find("Enter line number to insert => " + kTyped + "99" + CRLF + kPrompt + "S"),
            std::string::npos);
  EXPECT_EQ(f.dir.Read("Msg.Txt"),
            MsgTxt(4, Headline30("Ins"), {kBlanks, "first", kBlanks, kBlanks, ""}));
  EXPECT_EQ(f.MessageFile(), HandMessage(kMarch15, 0x5005, 4, "Ins",
                                         "\xFF" + HandLine("first") + "\xFF\xFF" + kBlanks));
}

TEST_F(LineEditorTest, InsertIntoAFullLineTableIsRefusedAndLosesNoLine) {
  f.session.door.pageLength = 0;
  std::string text;
  for (int n = 1; n <= 99; ++n) text += HandLine("L" + std::to_string(n));
  f.WriteMessageFile(Stored(5, "Full", text));
  Script({"1\r", "I", "1\r", "I", "2\r", "S", "Q\r"}, 5);  // S at 10:00:30
  RunEditor();
  EXPECT_NE(sent().find("Enter line number to insert => " + kTyped + "2" + CRLF +
                        " Maximum lines exceeded \a" + ESC + "[0;37m"),
            std::string::npos);
  EXPECT_EQ(f.MessageFile(), HandMessage(kMarch15, 0x500F, 5, "Full", "\xFF" + text));
}

TEST_F(LineEditorTest, KeyWithoutCommandReloadsAndQuitStillAsks) {
  const std::string file = Stored(3, "Keys", HandLine("one"));
  f.WriteMessageFile(file);
  Script({"1\r", "D", "1\r", "\r", "Q", "n", "Q", "y", "Q\r"});
  RunEditor();
  const std::string one = Shown(MsgTxt(3, Headline30("Keys"), {"one"}));
  const std::string question = CRLF + kQuitWarning + CRLF + "\a" + kQuestion;
  EXPECT_NE(sent().find(kPrompt + "\r" + ESC + "[2J" + ESC + "[H" + one + kPrompt + "Q" + question +
                        one + kPrompt + "Q" + question + ESC + "[2J" + ESC + "[H" + kReading),
            std::string::npos);
  EXPECT_EQ(f.machine.speaker_.sounds.size(), 2u);
  EXPECT_EQ(f.MessageFile(), file);
}

TEST_F(LineEditorTest, HelpThenQuitWithoutChangesAndRereadBeforeQuit) {
  const std::string file = Stored(3, "Plain", HandLine("one"));
  f.WriteMessageFile(file);
  Script({"1\r", "H", "x", "Q", "1\r", "E", "1\r", "changed\r", "R", "Y", "Q", "Q\r"});
  RunEditor();
  const std::string one = Shown(MsgTxt(3, Headline30("Plain"), {"one"}));
  const std::string help = "H" + CRLF + CRLF + CRLF + "Inkpost Help" + CRLF + std::string(65, '-') +
                           CRLF + CRLF + "{C} =>    CONTINUE => ADD NEW LINES TO MESSAGE" + CRLF +
                           "{D} =>    DEL LINE => REMOVE A LINE FROM THE MESSAGE" + CRLF +
                           "{E} =>   EDIT LINE => EDIT AN EXISTING LINE IN THE MESSAGE" + CRLF +
                           "{I} => INSERT LINE => INSERT A LINE INTO THE MESSAGE" + CRLF +
                           "{K} =>        KILL => REMOVE (kill) THE MESSAGE" + CRLF +
                           "{R} =>      REREAD => RE-READS THE MESSAGE. CHANGES ARE LOST" + CRLF +
                           "{S} =>        SAVE => SAVE THE MESSAGE CHANGES" + CRLF +
                           "{T} =>         TOP => REDISPLAY MESSAGE FROM THE TOP" + CRLF +
                           "{Q} =>        QUIT => QUIT EDITING THIS MESSAGE" + CRLF + CRLF + CRLF +
                           "PRESS {ENTER} TO CONTINUE" + one + kPrompt + "Q" + ESC + "[2J" + ESC +
                           "[H" + kReading;
  EXPECT_NE(sent().find(help), std::string::npos);
  const std::string edit = "E" + CRLF + "Enter line number to edit or {H} for headline=> " +
                           kTyped + "1" + CRLF + CRLF + CRLF + std::string(12, ' ') + kRuler +
                           CRLF + "Old Line => one" + CRLF + "New Line => " + kTyped + "changed" +
                           CRLF + Shown(MsgTxt(3, Headline30("Plain"), {"changed"})) + kPrompt +
                           "R" + CRLF + kRereadWarning + CRLF + "\a" + kQuestion + ESC + "[2J" +
                           ESC + "[H" + one + kPrompt + "Q" + ESC + "[2J" + ESC + "[H" + kReading;
  EXPECT_NE(sent().find(edit), std::string::npos);
  EXPECT_EQ(Count(sent(), kQuitWarning), 0);
  EXPECT_EQ(f.MessageFile(), file);
}

TEST_F(LineEditorTest, KillRemovesTheMessageWithoutAQuestion) {
  const std::string second = Stored(8, "Stays", HandLine("b"));
  f.WriteMessageFile(Stored(9, "Goes", HandLine("a")) + second);
  Script({"1\r", "K", "Q\r"});
  RunEditor();
  EXPECT_NE(sent().find(kPrompt + "K" + ESC + "[2J" + ESC + "[H" + kReading), std::string::npos);
  EXPECT_NE(sent().find(" Enter [ 1 - 1 ], {R}, {Q} => "), std::string::npos);
  EXPECT_EQ(f.MessageFile(), second);
  EXPECT_EQ(f.StoredRecord().messageCount, 1);
  EXPECT_EQ(f.StoredRecord().nextMessageNumber, kNextNumber);
  EXPECT_EQ(f.conference.messageCount, 1);
  EXPECT_EQ(Count(f.dir.Read("headline.txt"), "\xB3"), 1);
}

TEST_F(LineEditorTest, HeadlineTakesThirtyCharacters) {
  f.WriteMessageFile(Stored(6, "Old", HandLine("x")));
  Script({"1\r", "E", "h\r", "A headline of thirty characters!\r", "S", "Q\r"});
  RunEditor();
  const std::string typed = "A headline of thirty character";
  EXPECT_NE(sent().find("E" + CRLF + "Enter line number to edit or {H} for headline=> " + kTyped +
                        "H" + CRLF + CRLF + " Old => " + Headline30("Old") + CRLF + " New => " +
                        kTyped + typed + CRLF + Shown(MsgTxt(6, typed, {"x"}))),
            std::string::npos);
  EXPECT_EQ(f.MessageFile(), HandMessage(kMarch15, 0x5002, 6, typed, HandLine("x")));
}

TEST_F(LineEditorTest, SaveOfAMessageGoneFromTheFileKeepsTheChangesInHand) {
  const std::string other = Stored(8, "Other", HandLine("b"));
  f.WriteMessageFile(Stored(9, "Mine", HandLine("a")));
  Script({"1\r", "E", "1\r", "new\r", "S", "Q", "n", "\r", "Q\r"});
  f.machine.At(4.5, [&] { f.WriteMessageFile(other); });  // another node's kill
  RunEditor();
  const std::string changed = Shown(MsgTxt(9, Headline30("Mine"), {"new"}));
  EXPECT_NE(sent().find(kPrompt + "S" + CRLF + CRLF + kSaving + CRLF + CRLF +
                        " Message is no longer in the file. Nothing saved. " + CRLF + "\a" +
                        kPrompt + "Q" + CRLF + kQuitWarning + CRLF + "\a" + kQuestion + changed +
                        kPrompt + "\r" + CRLF + " Message is no longer in the file. " + CRLF +
                        "\a" + ESC + "[2J" + ESC + "[H" + kReading),
            std::string::npos);
  EXPECT_EQ(f.MessageFile(), other);
}

TEST_F(LineEditorTest, AMessagePickedAfterAnotherNodeKilledItIsReportedGone) {
  const std::string other = Stored(8, "Other", HandLine("b"));
  f.WriteMessageFile(Stored(9, "Mine", HandLine("a")) + other);
  Script({"1\r", "Q\r"});
  f.machine.At(0.5, [&] { f.WriteMessageFile(other); });  // after the list was read
  RunEditor();
  EXPECT_NE(sent().find(kTyped + "1" + CRLF + CRLF + " Message is no longer in the file. " + CRLF +
                        "\a" + ESC + "[2J" + ESC + "[H" + kReading),
            std::string::npos);
  EXPECT_FALSE(f.dir.Exists("Msg.Txt"));
}

struct MarkCase {
  std::vector<std::string> keys;  // a command and its answers
  int questions;                  // quit questions that follow
};

class ChangedMarkTest : public NewsSessionTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(ChangedMarkTest, ChangingCommandsSetItWhenChosenEvenWithoutAChange) {
  const std::string file = Stored(3, "Mark", HandLine("one"));
  f.WriteMessageFile(file);
  std::vector<std::string> script = {"1\r"};
  script.insert(script.end(), GetParam().keys.begin(), GetParam().keys.end());
  // Without a question, "y" and Enter make one wrong answer at the list.
  script.insert(script.end(), {"Q", "y", "\r", "Q\r"});
  Script(script);
  RunEditor();
  EXPECT_EQ(Count(sent(), kQuitWarning), GetParam().questions);
  EXPECT_EQ(f.MessageFile(), file);
}

INSTANTIATE_TEST_SUITE_P(Commands, ChangedMarkTest,
                         ::testing::Values(MarkCase{{"C", "\r"}, 1}, MarkCase{{"D", "0\r"}, 1},
                                           MarkCase{{"E", "0\r"}, 1},
                                           MarkCase{{"E", "H\r", "\r"}, 1},
                                           MarkCase{{"I", "99\r"}, 1}, MarkCase{{"T"}, 0},
                                           MarkCase{{"H", "x"}, 0}, MarkCase{{"x"}, 0}));

// Line numbers are checked before rounding: 0.6 is below 1.
struct DeleteCase {
  std::string answer;
  std::string left;  // stored text after the save
};

class DeleteAnswerTest : public NewsSessionTest,
                         public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteAnswerTest, ValueIsCheckedThenRounded) {
  f.WriteMessageFile(Stored(3, "Num", HandLine("one") + HandLine("two")));
  Script({"1\r", "D", GetParam().answer + "\r", "S", "Q\r"});
  RunEditor();
  EXPECT_EQ(f.MessageFile(), HandMessage(kMarch15, 0x5002, 3, "Num", GetParam().left));
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteAnswerTest,
                         ::testing::Values(DeleteCase{".6", HandLine("one") + HandLine("two")},
                                           DeleteCase{"0", HandLine("one") + HandLine("two")},
                                           DeleteCase{"3", HandLine("one") + HandLine("two")},
                                           DeleteCase{"1.", HandLine("two")},
                                           DeleteCase{" 2", HandLine("one")},
                                           DeleteCase{"2x", HandLine("one")}));

}  // namespace
}  // namespace inkpost::news
