// A set beside adds and deletes: it holds the conference between reading
// its record and writing it back, so no counter goes back and no number is
// given twice.
#include <gtest/gtest.h>

#include <sstream>

#include "common/text.h"
#include "platform/fake/fake_machine.h"
#include "records/conference_record.h"
#include "records/message_rewrite.h"
#include "setup/board_files.h"
#include "setup/config_editor.h"
#include "setup/demo_board.h"
#include "setup/news_commands.h"
#include "support/temp_dir.h"

namespace inkpost::setup {
namespace {

records::ConferenceRecord Stored(const std::string& board) {
  return records::LoadConference(*BoardFiles(board), 0);
}

int Add(const NewsTarget& target, const std::string& headline) {
  std::istringstream text("A line.\n");
  std::ostringstream out;
  EXPECT_TRUE(AddNews(target, headline, text, out).ok()) << headline;
  return std::stoi(out.str().substr(out.str().find_first_of("0123456789")));
}

TEST(ConfigSetLockTest, AnAddBetweenASetsReadAndItsWriteWaitsForIt) {
  testing::TempDir board;
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  const NewsTarget target{board.path(), {0}};
  const records::ConferenceRecord before = Stored(board.path());

  // A door on another node adds while the set is between its read and its
  // write; it waits its bounded time on a clock of its own, and gives up.
  platform::FakeClock clock;
  auto files = BoardFiles(board.path());
  const records::MessageStore door{
      *files, clock, 2, {}, [&clock](int ms) { clock.AdvanceMilliseconds(ms); }};
  records::RewriteStatus meanwhile = records::RewriteStatus::kDone;
  const Outcome set =
      SetConference(board.File("QUARV.CNF"), 0, {{FindField("sysop"), "Night Desk"}}, [&] {
        records::ConferenceRecord c = records::LoadConference(*files, 0);
        std::int16_t number = 0;
        meanwhile = records::PrependMessage(door, 0, c, "Meanwhile", {"x"}, number);
      });
  ASSERT_TRUE(set.ok()) << set.message;
  EXPECT_EQ(meanwhile, records::RewriteStatus::kBusy);
  records::ConferenceRecord after = Stored(board.path());
  EXPECT_EQ(after.nextMessageNumber, before.nextMessageNumber);
  EXPECT_EQ(after.messageCount, before.messageCount);
  EXPECT_EQ(common::TrimTrailingBlanks(after.sysopName), "Night Desk");

  // Then an add, a delete and an add: the deleted number is not given again.
  const int first = Add(target, "First");
  std::ostringstream out;
  ASSERT_TRUE(DeleteNews(target, first, out).ok());
  const int second = Add(target, "Second");
  EXPECT_EQ(second, first + 1);
  after = Stored(board.path());
  EXPECT_EQ(after.nextMessageNumber, second + 1);
  EXPECT_EQ(after.messageCount, before.messageCount + 1);
}

}  // namespace
}  // namespace inkpost::setup
