#include "records/message_rewrite.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/conference_fixture.h"

namespace inkpost::records {
namespace {

using testing::ConferenceFixture;
using testing::HandLine;
using testing::HandMessage;

constexpr std::int16_t kConf = ConferenceFixture::kConference;
constexpr std::uint16_t kMarch15 = 0xBC4E;  // 03/15/94, the fixture's clock
constexpr std::uint16_t kTen = 0x5000;      // 10:00:00

// Three messages as an older program left them, newest first.
const std::string kM3 = HandMessage(0xBC40, 0x4000, 3, "Third", HandLine("three"));
const std::string kM2 = HandMessage(0xBC40, 0x3000, 2, "Second", HandLine("two") + "\xFF");
const std::string kM1 = HandMessage(0xBC40, 0x2000, 1, "First", "");
constexpr std::int64_t kOffsetM2 = 98;
constexpr std::int64_t kOffsetM1 = 98 + 99;

RewriteStatus Add(ConferenceFixture& f, const std::string& headline,
                  const std::vector<std::string>& lines, std::int16_t& number) {
  return PrependMessage(f.store(), kConf, f.conference, headline, lines, number);
}

TEST(PrependMessageTest, AddToMissingFileCreatesItWithTheMessageAtOffsetZero) {
  ConferenceFixture f(5, 0);
  std::int16_t number = 0;
  ASSERT_EQ(Add(f, "First news", {"Hello", std::string(60, ' ')}, number), RewriteStatus::kDone);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(f.MessageFile(),
            HandMessage(kMarch15, kTen, 5, "First news", HandLine("Hello") + "\xFF"));
  EXPECT_EQ(f.StoredRecord().nextMessageNumber, 6);
  EXPECT_EQ(f.StoredRecord().messageCount, 1);
  EXPECT_EQ(f.conference.nextMessageNumber, 6);  // the copy in memory follows the file
  EXPECT_FALSE(f.dir.Exists("CONF3/TEST.WP"));
  EXPECT_FALSE(f.dir.Exists("CONF3/TEST1.WP"));
}

TEST(PrependMessageTest, SecondMessageGoesInFrontOfTheFirstUnchanged) {
  ConferenceFixture f(1, 0);
  std::int16_t number = 0;
  ASSERT_EQ(Add(f, "One", {"first"}, number), RewriteStatus::kDone);
  const std::string first = f.MessageFile();
  f.machine.clock_.Set({1994, 3, 15, 10, 0, 11});
  ASSERT_EQ(Add(f, "Two", {}, number), RewriteStatus::kDone);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(f.MessageFile(), HandMessage(kMarch15, 0x5005, 2, "Two", "") + first);
}

TEST(PrependMessageTest, MessageCountFollowsTheFile) {
  ConferenceFixture f(4, 2);  // an older program stopped counting at 2
  f.WriteMessageFile(kM3 + kM2 + kM1);
  std::int16_t number = 0;
  ASSERT_EQ(Add(f, "Four", {"x"}, number), RewriteStatus::kDone);
  EXPECT_EQ(f.StoredRecord().messageCount, 4);
  EXPECT_EQ(f.MessageFile().substr(98), kM3 + kM2 + kM1);
}

TEST(PrependMessageTest, NumbersAreNeverGivenTwice) {
  ConferenceFixture f(1, 0);
  std::int16_t a = 0, b = 0, c = 0;
  ASSERT_EQ(Add(f, "A", {}, a), RewriteStatus::kDone);
  ASSERT_EQ(Add(f, "B", {}, b), RewriteStatus::kDone);
  ASSERT_EQ(RemoveMessage(f.store(), kConf, f.conference, 0, b), RewriteStatus::kDone);
  ASSERT_EQ(Add(f, "C", {}, c), RewriteStatus::kDone);
  EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(f.StoredRecord().messageCount, 2);
}

TEST(PrependMessageTest, RecordWrittenBackStaleDoesNotRepeatANumber) {
  ConferenceFixture f(2, 3);  // says 2, but 3, 2 and 1 are in the file
  f.WriteMessageFile(kM3 + kM2 + kM1);
  std::int16_t number = 0;
  ASSERT_EQ(Add(f, "Late", {}, number), RewriteStatus::kDone);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(f.StoredRecord().nextMessageNumber, 5);
}

// A counter set high, then back to 1: adds go on with the free numbers.
TEST(PrependMessageTest, NumbersGoOnRoundFrom32767To1) {
  ConferenceFixture f(1, 0);
  std::int16_t a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(Add(f, "A", {}, a), RewriteStatus::kDone);
  f.conference.nextMessageNumber = 32767;
  ASSERT_EQ(StoreConference(f.machine.files(), kConf, f.conference), platform::DosError::kNone);
  ASSERT_EQ(Add(f, "B", {}, b), RewriteStatus::kDone);
  EXPECT_EQ(f.StoredRecord().nextMessageNumber, 1);
  ASSERT_EQ(Add(f, "C", {}, c), RewriteStatus::kDone);
  ASSERT_EQ(Add(f, "D", {}, d), RewriteStatus::kDone);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{1, 32767, 2, 3}));
  EXPECT_EQ(f.StoredRecord().nextMessageNumber, 4);
}

TEST(PrependMessageTest, MissingConferenceDirectoryChangesNothing) {
  ConferenceFixture f(7, 0);
  f.conference.conferenceDir = "C:\\NOWHERE";
  const std::string cnf = f.dir.Read("QUARV.CNF");
  std::int16_t number = 0;
  const RewriteStatus status = Add(f, "Lost", {"x"}, number);
  EXPECT_NE(status, RewriteStatus::kDone);
  EXPECT_FALSE(RewriteFailureText(status).empty());
  EXPECT_EQ(f.dir.Read("QUARV.CNF"), cnf);
}

// A directory cut short by a NUL, or a link among the board's files, would
// have the add delete or overwrite one of them: refused, the user told.
TEST(PrependMessageTest, BoardFilesThatAreOneFileAreRefusedAndKept) {
  const struct {
    const char* what;
    std::string dir;
    const char* link;     // made a hard link to QUARV.CNF, when set
    const char* symlink;  // made a symbolic link to the message file, when set
  } kCases[] = {
      {"directory naming QUARV.CNF, then NUL", std::string("QUARV.CNF\0", 10), nullptr, nullptr},
      {"message file linked to QUARV.CNF", "CONF3", "CONF3/QUARV.WP", nullptr},
      {"working file leading to the message file", "CONF3", nullptr, "CONF3/TEST.WP"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ConferenceFixture f(7, 0);
    f.WriteMessageFile(kM1);
    f.conference.conferenceDir = c.dir;
    if (c.link) {
      std::filesystem::remove(f.dir.File(c.link));
      std::filesystem::create_hard_link(f.dir.File("QUARV.CNF"), f.dir.File(c.link));
    }
    if (c.symlink) std::filesystem::create_symlink("QUARV.WP", f.dir.File(c.symlink));
    const std::string cnf = f.dir.Read("QUARV.CNF");
    const std::string messages = f.MessageFile();
    std::int16_t number = 0;
    const RewriteStatus status = Add(f, "Mine", {"x"}, number);
    EXPECT_NE(status, RewriteStatus::kDone);
    EXPECT_FALSE(RewriteFailureText(status).empty());
    EXPECT_EQ(f.dir.Read("QUARV.CNF"), cnf);
    EXPECT_EQ(f.MessageFile(), messages);
  }
}

// A caller who hangs up during a long copy is not kept waiting for it: the
// rewrite is given up and leaves the file and the record as they were.
TEST(PrependMessageTest, CallerWhoHangsUpDuringALongCopyGetsItGivenUp) {
  ConferenceFixture f(7, 1);
  const std::string messages = kM1 + std::string(2 << 20, '\xFF');  // a long damaged tail
  f.WriteMessageFile(messages);
  const records::ConferenceRecord before = f.StoredRecord();
  int asked = 0;
  records::MessageStore store = f.store();
  store.callerGone = [&asked] { return ++asked >= 1; };
  std::int16_t number = 0;
  const RewriteStatus status = PrependMessage(store, kConf, f.conference, "Late", {"x"}, number);
  EXPECT_EQ(status, RewriteStatus::kCallerGone);
  EXPECT_FALSE(RewriteFailureText(status).empty());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(f.MessageFile(), messages);
  EXPECT_EQ(f.StoredRecord(), before);
  EXPECT_FALSE(f.dir.Exists("CONF3/TEST1.WP"));
}

TEST(ReplaceMessageTest, MiddleMessageIsReplacedInPlaceWithNewStamp) {
  ConferenceFixture f(4, 3);
  f.WriteMessageFile(kM3 + kM2 + kM1);
  const std::string cnf = f.dir.Read("QUARV.CNF");
  f.machine.clock_.Set({1994, 4, 1, 8, 30, 0});
  ASSERT_EQ(ReplaceMessage(f.store(), f.conference, kOffsetM2, 2, "Changed", {"new text"}),
            RewriteStatus::kDone);
  EXPECT_EQ(f.MessageFile(),
            kM3 + HandMessage(48224, 17344, 2, "Changed", HandLine("new text")) + kM1);
  EXPECT_EQ(f.dir.Read("QUARV.CNF"), cnf);  // the record is not touched
}

TEST(ReplaceMessageTest, FindsTheMessageByNumberWhenTheFileChangedSinceTheList) {
  ConferenceFixture f(4, 3);
  f.WriteMessageFile(kM3 + kM2 + kM1);
  // The list was read before another node added message 3: 2 was at offset 0.
  ASSERT_EQ(ReplaceMessage(f.store(), f.conference, 0, 2, "Edited", {}), RewriteStatus::kDone);
  EXPECT_EQ(f.MessageFile(), kM3 + HandMessage(kMarch15, kTen, 2, "Edited", "") + kM1);
}

TEST(ReplaceMessageTest, GoneMessageLeavesTheFileAlone) {
  ConferenceFixture f(4, 3);
  f.WriteMessageFile(kM3 + kM1);
  EXPECT_EQ(ReplaceMessage(f.store(), f.conference, kOffsetM2, 2, "Edited", {}),
            RewriteStatus::kMessageGone);
  EXPECT_EQ(RemoveMessage(f.store(), kConf, f.conference, kOffsetM2, 2),
            RewriteStatus::kMessageGone);
  EXPECT_EQ(f.MessageFile(), kM3 + kM1);
}

TEST(RemoveMessageTest, LeavesExactlyTheOthersInOrder) {
  const struct {
    const char* what;
    std::string before;
    std::int64_t offset;
    std::int16_t number;
    std::string after;
  } cases[] = {
      {"first", kM3 + kM2 + kM1, 0, 3, kM2 + kM1},
      {"middle", kM3 + kM2 + kM1, kOffsetM2, 2, kM3 + kM1},
      {"last", kM3 + kM2 + kM1, kOffsetM1, 1, kM3 + kM2},
      {"only", kM2, 0, 2, ""},
  };
  for (const auto& c : cases) {
    ConferenceFixture f(4, 3);
    f.WriteMessageFile(c.before);
    ASSERT_EQ(RemoveMessage(f.store(), kConf, f.conference, c.offset, c.number),
              RewriteStatus::kDone)
        << c.what;
    EXPECT_TRUE(f.MessageFileExists()) << c.what;
    EXPECT_EQ(f.MessageFile(), c.after) << c.what;
    const records::ConferenceRecord record = f.StoredRecord();
    EXPECT_EQ(record.messageCount, static_cast<int>(f.Walk().messages.size())) << c.what;
    EXPECT_EQ(record.nextMessageNumber, 4) << c.what;
  }
}

TEST(RewriteTest, TheMessageFileKeepsItsModeAndAReadOnlyOneIsNotWritten) {
  namespace fs = std::filesystem;
  const struct {
    fs::perms mode;
    bool written;
  } kCases[] = {
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, true},   // 0640
      {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, false},  // 0444
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ConferenceFixture f(4, 3);
    f.WriteMessageFile(kM3 + kM2 + kM1);
    fs::permissions(f.dir.File(ConferenceFixture::kMessagePath), c.mode);
    const std::string cnf = f.dir.Read("QUARV.CNF");
    std::int16_t number = 0;
    const RewriteStatus status = Add(f, "Moded", {}, number);
    EXPECT_EQ(status == RewriteStatus::kDone, c.written);
    EXPECT_EQ(fs::status(f.dir.File(ConferenceFixture::kMessagePath)).permissions(), c.mode);
    if (c.written) continue;
    EXPECT_FALSE(RewriteFailureText(status).empty());
    EXPECT_EQ(f.MessageFile(), kM3 + kM2 + kM1);
    EXPECT_EQ(f.dir.Read("QUARV.CNF"), cnf);
    EXPECT_FALSE(f.dir.Exists("CONF3/TEST1.WP"));
  }
}

TEST(RewriteTest, DamagedTailIsCarriedThroughEveryRewrite) {
  ConferenceFixture f(4, 1);
  const std::string tail = HandMessage(1, 1, 9, "Cut", HandLine("lost?")).substr(0, 70);
  f.WriteMessageFile(kM1 + tail);
  std::int16_t number = 0;
  ASSERT_EQ(Add(f, "New", {}, number), RewriteStatus::kDone);
  const std::string added = HandMessage(kMarch15, kTen, 4, "New", "");
  EXPECT_EQ(f.MessageFile(), added + kM1 + tail);
  ASSERT_EQ(ReplaceMessage(f.store(), f.conference, 38, 1, "First", {}), RewriteStatus::kDone);
  EXPECT_EQ(f.MessageFile(), added + HandMessage(kMarch15, kTen, 1, "First", "") + tail);
  ASSERT_EQ(RemoveMessage(f.store(), kConf, f.conference, 38, 1), RewriteStatus::kDone);
  EXPECT_EQ(f.MessageFile(), added + tail);
}

TEST(RewriteTest, CopyLeftOnlyInTheOldWorkingFileIsBroughtBack) {
  // An in-place rewrite of the older kind was cut short after it had moved
  // the messages to TEST.WP; a list then created an empty QUARV.WP.
  for (const bool emptyFileLeft : {false, true}) {
    ConferenceFixture f(4, 3);
    f.dir.Write("CONF3/TEST.WP", kM3 + kM2 + kM1);
    f.dir.Write("CONF3/TEST1.WP", "half");
    if (emptyFileLeft) f.WriteMessageFile("");
    std::int16_t number = 0;
    ASSERT_EQ(Add(f, "After", {}, number), RewriteStatus::kDone);
    EXPECT_EQ(f.MessageFile(), HandMessage(kMarch15, kTen, 4, "After", "") + kM3 + kM2 + kM1);
    EXPECT_FALSE(f.dir.Exists("CONF3/TEST.WP"));
    EXPECT_FALSE(f.dir.Exists("CONF3/TEST1.WP"));
  }
}

TEST(RewriteTest, StaleWorkingFilesBesideAWholeMessageFileAreDeleted) {
  ConferenceFixture f(4, 3);
  f.WriteMessageFile(kM3 + kM2 + kM1);
  f.dir.Write("CONF3/test.wp", kM1);
  f.dir.Write("CONF3/Test1.Wp", kM2);
  ASSERT_EQ(RemoveMessage(f.store(), kConf, f.conference, 0, 3), RewriteStatus::kDone);
  EXPECT_EQ(f.MessageFile(), kM2 + kM1);
  EXPECT_FALSE(f.dir.Exists("CONF3/test.wp"));
  EXPECT_FALSE(f.dir.Exists("CONF3/Test1.Wp"));
}

}  // namespace
}  // namespace inkpost::records
