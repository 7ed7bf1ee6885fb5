/*
 * Runs one conference through adding, replacing and removing with a MessageStore built by hand
 * from DosFiles and a FakeClock. The fixture supplies only the directory and the starting record,
 * and serves to read the results back. Steps build on each other: the offsets used later follow
 * from the messages added before.
 */
#include <gtest/gtest.h>

#include "platform/fake/fake_machine.h"
#include "platform/linux/dos_files.h"
#include "records/message_rewrite.h"
#include "support/conference_fixture.h"

namespace inkpost::records {
namespace {

using testing::ConferenceFixture;
using testing::HandLine;
using testing::HandMessage;

constexpr int kDriveC = 2;
// Month and day count from 0, so 5 January is 0 and 4; the year counts from 1900.
constexpr std::uint16_t kJanuary5th2001 = 101 << 9 | 0 << 5 | 4;
constexpr std::uint16_t kHalfPastOne = 13 << 11 | 30 << 5 | 20 / 2;  // 13:30:20
constexpr std::uint16_t kTwo = 14 << 11;                             // 14:00:00

// A sysop's tool has files and a clock, and no caller: the store needs no more.
TEST(MessageStoreTest, AddsReplacesAndRemovesWithFilesAndAClockAlone) {
  ConferenceFixture board(7, 0);  // only for QUARV.CNF and the conference's directory
  platform::DosFiles files;
  files.SetDriveRoot(kDriveC, board.dir.path());
  files.SetHostCurrentDirectory(board.dir.path());
  files.SelectDrive(kDriveC);
  platform::FakeClock clock;
  clock.Set({2001, 1, 5, 13, 30, 20});
  const MessageStore store{files, clock, 2};
  // A copy of its own, which the operations keep in step with QUARV.CNF; the last check compares
  // the two.
  ConferenceRecord conference = board.conference;
  const std::int16_t kConf = ConferenceFixture::kConference;

  std::int16_t alpha = 0, beta = 0;
  ASSERT_EQ(PrependMessage(store, kConf, conference, "Alpha", {"one"}, alpha),
            RewriteStatus::kDone);
  ASSERT_EQ(PrependMessage(store, kConf, conference, "Beta", {}, beta), RewriteStatus::kDone);
  EXPECT_EQ(alpha, 7);
  EXPECT_EQ(beta, 8);
  EXPECT_EQ(board.MessageFile(),
            HandMessage(kJanuary5th2001, kHalfPastOne, 8, "Beta", "") +
                HandMessage(kJanuary5th2001, kHalfPastOne, 7, "Alpha", HandLine("one")));

  clock.Set({2001, 1, 5, 14, 0, 0});
  // Beta has no text and fills bytes 0 to 37, so Alpha starts at 38. It keeps number 7 but gets
  // the new time.
  ASSERT_EQ(ReplaceMessage(store, conference, 38, alpha, "Gamma", {"two"}), RewriteStatus::kDone);
  ASSERT_EQ(RemoveMessage(store, kConf, conference, 0, beta), RewriteStatus::kDone);
  EXPECT_EQ(board.MessageFile(), HandMessage(kJanuary5th2001, kTwo, 7, "Gamma", HandLine("two")));
  // Numbers 7 and 8 were given; removing 8 does not bring it back.
  EXPECT_EQ(board.StoredRecord().nextMessageNumber, 9);
  EXPECT_EQ(board.StoredRecord().messageCount, 1);
  EXPECT_EQ(conference, board.StoredRecord());
}

}  // namespace
}  // namespace inkpost::records
