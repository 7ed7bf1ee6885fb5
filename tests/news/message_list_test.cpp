// Scripted sessions of the message list: "headline.txt" and the caller's
// bytes, worked out from the list layout by hand.
#include <gtest/gtest.h>

#include "door/door_exit.h"
#include "news/headline_list.h"
#include "support/news_session.h"

namespace inkpost::news {
namespace {

using testing::HandLine;
using testing::HandMessage;
using testing::NewsSessionTest;

const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";
const std::string kNul(1, '\0');
const std::string kTitles = " Index   Msg.    Msg Headline                          Created";
const std::string kRule(70, '-');
const std::string kHeadLines = "@" + CRLF + kTitles + CRLF + kRule + CRLF;
const std::string kReading = "Reading Quarv.wp... One moment....";
const std::string kTyped = ESC + "[0;1;37m";

std::string Headline30(const std::string& text) {
  return text + std::string(30 - text.size(), ' ');
}

// The caller's view of "headline.txt" with ANSI: the marker arrives as a 0.
std::string AnsiList(const std::string& lines) {
  return ESC + "[2J" + ESC + "[H" + kReading + ESC + "[2J" + ESC + "[H" + CRLF + ESC + "[0;1;33m" +
         kNul + CRLF + kTitles + CRLF + kRule + CRLF + lines + CRLF;
}

class MessageListTest : public NewsSessionTest {};

TEST_F(MessageListTest, ListFileAndScreenForThreeMessages) {
  // 03/15/94 13:05:22, 01/01/00 00:30:10, 12/31/99 12:00:00.
  f.WriteMessageFile(HandMessage(0xBC4E, 0x68AB, 123, "Budget meeting", HandLine("x")) +
                     HandMessage(0xC800, 0x03C5, 12, "Picnic", "") +
                     HandMessage(0xC77E, 0x6000, 7, "Welcome", "\xFF"));
  Script({"q\r"});
  RunEditor();
  const std::string lines =
      "  1  \xB3   # 123  => " + Headline30("Budget meeting") + "   03/15/94 at 01:05pm" + CRLF +
      "  2  \xB3   # 12  => " + Headline30("Picnic") + "   01/01/00 at 12:30am" + CRLF +
      "  3  \xB3   #  7  => " + Headline30("Welcome") + "   12/31/99 at 12:00pm" + CRLF;
  EXPECT_EQ(f.dir.Read("headline.txt"), kHeadLines + lines);
  EXPECT_EQ(lines.find("01/01/00") - lines.find("  2  "), 51u);  // column 52
  EXPECT_EQ(sent(), ESC + "[2J" + ESC + "[H" + AnsiList(lines) + " Enter [ 1 - 3 ], {R}, {Q} => " +
                        kTyped + "Q" + CRLF);
  EXPECT_EQ(statusCalls, 1);
}

// The caller hangs up after typing: this node's list and message files
// go with the call, another node's stay.
class MessageListHangUpTest : public MessageListTest {
 protected:
  void HangUpAfter(const std::vector<std::string>& typed) {
    f.WriteMessageFile(HandMessage(0xBC4E, 0x68AB, 123, "Budget meeting", HandLine("x")));
    f.dir.Write("headline.txt", "node 0's list");
    f.session.door.nodeNumber = 2;
    Script(typed);
    f.machine.At(static_cast<double>(typed.size()) + 1, [&] { f.machine.line_.carrier = false; });
    int status = -1;
    try {
      RunEditor();
    } catch (const door::DoorExit& e) {
      status = e.status;
    }
    EXPECT_EQ(status, door::exit_status::kReturnedToBbs);
    EXPECT_FALSE(f.dir.Exists("headlin2.txt"));
    EXPECT_FALSE(f.dir.Exists("Msg2.Txt"));
    EXPECT_EQ(f.dir.Read("headline.txt"), "node 0's list");
  }
};

TEST_F(MessageListHangUpTest, AtTheList) { HangUpAfter({}); }

TEST_F(MessageListHangUpTest, InTheEditorAfterTheMessageWasShown) { HangUpAfter({"1\r"}); }

TEST_F(MessageListTest, EmptyListTakesOnlyRAndQWithTheLongPrompt) {
  f.session.door.graphicsMode = false;
  Script({"1\r", "r\r", "Q\r"});
  RunEditor(false);
  const std::string list =
      "\f" + kReading + "\f" + CRLF + kNul + CRLF + kTitles + CRLF + kRule + CRLF + CRLF;
  const std::string prompt = " Enter the INDEX number [ 1 - 0 ] or:" + CRLF +
                             " {R}=Redisplay headers, {Q}=Quit to Main Menu => ";
  EXPECT_EQ(sent(),
            "\f" + list + prompt + "1" + CRLF + prompt + "R" + CRLF + list + prompt + "Q" + CRLF);
  EXPECT_EQ(f.dir.Read("headline.txt"), kHeadLines);
  EXPECT_FALSE(f.MessageFileExists());  // not created outside the rewrite lock
}

TEST_F(MessageListTest, TwelveMessagesPickTheLastAfterAnswersOutOfRange) {
  f.session.door.nodeNumber = 3;
  std::string file;
  for (int number = 12; number >= 1; --number)
    file += HandMessage(0xBC4E, 0x5000, static_cast<std::int16_t>(number),
                        "News " + std::to_string(number), HandLine("text"));
  f.WriteMessageFile(file);
  Script({"13\r", "0\r", "12\r", "Q", "Q\r"});
  RunEditor();
  const std::string prompt = " Enter [ 1 - 12 ], {R}, {Q} => " + kTyped;
  EXPECT_EQ(Count(sent(), prompt), 4);  // 13, 0 and 12; Q after the editor
  EXPECT_EQ(Count(sent(), kReading), 2);
  // Index 12 is the oldest message, number 1; this node's own display files.
  EXPECT_EQ(f.dir.Read("Msg3.Txt").substr(0, 40), "Message # 1 created 03/15/94 @ 10:00am\r\n");
  EXPECT_NE(f.dir.Read("headlin3.txt").find(" 12  \xB3   #  1  => News 1 "), std::string::npos);
  EXPECT_FALSE(f.dir.Exists("headline.txt"));
}

TEST_F(MessageListTest, IndexOneHundredCanBeTyped) {
  f.session.door.pageLength = 0;
  std::string file;
  for (int number = 100; number >= 1; --number)
    file += HandMessage(0xBC4E, 0x5000, static_cast<std::int16_t>(number),
                        "News " + std::to_string(number), HandLine("text"));
  f.WriteMessageFile(file);
  Script({"100\r", "Q", "Q\r"});
  RunEditor();
  EXPECT_NE(sent().find(" Enter [ 1 - 100 ], {R}, {Q} => " + kTyped + "100" + CRLF),
            std::string::npos);
  EXPECT_EQ(f.dir.Read("Msg.Txt").substr(0, 40), "Message # 1 created 03/15/94 @ 10:00am\r\n");
}

// The list holds the newest 100: the 101st message is neither listed nor picked.
TEST_F(MessageListTest, OnlyTheNewestHundredAreListed) {
  f.session.door.pageLength = 0;
  std::string file;
  for (int number = 101; number >= 1; --number)
    file += HandMessage(0xBC4E, 0x5000, static_cast<std::int16_t>(number),
                        "News " + std::to_string(number), HandLine("text"));
  f.WriteMessageFile(file);
  Script({"101\r", "Q\r"});
  RunEditor();
  const std::string prompt = " Enter [ 1 - 100 ], {R}, {Q} => " + kTyped;
  EXPECT_EQ(Count(sent(), prompt), 2);  // 101 is no index: asked again
  const std::string list = f.dir.Read("headline.txt");
  EXPECT_NE(list.find("100  \xB3   #  2  => News 2 "), std::string::npos);
  EXPECT_EQ(list.find("News 1 "), std::string::npos);
  EXPECT_FALSE(f.dir.Exists("Msg.Txt"));
}

TEST(ListLineTest, ThreeDigitIndexAndNegativeNumberWidenTheirColumns) {
  records::NewsHeader header;
  header.createdDate = static_cast<std::int16_t>(0xBC4E);
  header.createdTime = 0x5000;
  header.headline = Headline30("Far");
  header.messageNumber = -5;
  EXPECT_EQ(ListLine(100, header),
            " 100  \xB3   # -5  => " + Headline30("Far") + "   03/15/94 at 10:00am");
}

// A damaged file's headline bytes never act on the caller's screen.
TEST(ListLineTest, ControlBytesOfAHeadlineShowAsQuestionMarks) {
  records::NewsHeader header;
  header.createdDate = static_cast<std::int16_t>(0xBC4E);
  header.createdTime = 0x5000;
  header.headline = std::string("A\0\x1b[2J\x7f", 7) + std::string(23, '\0');
  header.messageNumber = 0;
  EXPECT_EQ(ListLine(1, header),
            "  1  \xB3   #  0  => A??[2J?" + std::string(23, '?') + "   03/15/94 at 10:00am");
}

// The answer is rounded to the nearest whole number, a half to the even one.
struct PickCase {
  std::string answer;
  bool picked;
};

class PickAnswerTest : public NewsSessionTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickAnswerTest, IndexIsTheRoundedAnswer) {
  f.WriteMessageFile(HandMessage(0xBC4E, 0x5000, 4, "Only", HandLine("x")));
  // Picked: Q leaves the editor and Enter asks again; else Q leaves the list.
  Script({GetParam().answer + "\r", "Q", "\r", "Q\r"});
  RunEditor();
  EXPECT_EQ(f.dir.Exists("Msg.Txt"), GetParam().picked);
}

INSTANTIATE_TEST_SUITE_P(Answers, PickAnswerTest,
                         ::testing::Values(PickCase{".6", true}, PickCase{".5", false},
                                           PickCase{"1.", true}, PickCase{" 1", true},
                                           PickCase{"1x", true}, PickCase{"x1", false},
                                           PickCase{"-1", false}));

}  // namespace
}  // namespace inkpost::news
