#include "records/attic.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "records/message_rewrite.h"
#include "support/conference_fixture.h"

namespace inkpost::records {
namespace {

using testing::ConferenceFixture;
using testing::HandMessage;

constexpr std::int16_t kConf = ConferenceFixture::kConference;

std::vector<int> NumbersKept(ConferenceFixture& f) {
  std::vector<AtticEntry> entries;
  EXPECT_EQ(ReadAttic(f.machine.files(), f.conference, entries), platform::DosError::kNone);
  std::vector<int> numbers;
  for (const AtticEntry& e : entries) numbers.push_back(e.header.messageNumber);
  return numbers;
}

// Past 1,000 messages, or past 1 MB, the oldest go first.
TEST(AtticTest, TheOldestAreDroppedPastAThousandMessagesOrAMegabyte) {
  const struct {
    const char* what;
    std::size_t textBytes;
    int added;
    std::size_t expected;  // entries left: the newest
  } kCases[] = {
      {"small messages: 1,000", 60, 1001, 1000},
      // 8 + 38 + 32000 bytes each: 32 fit in 1,048,576 bytes, 33 do not.
      {"long messages: 1 MB", 32000, 40, 32},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ConferenceFixture f;
    const MessageStore store = f.store();
    for (int n = 1; n <= c.added; ++n)
      ASSERT_EQ(KeepInAttic(store, f.conference,
                            HandMessage(0xBC40, 0x2000, static_cast<std::int16_t>(n), "Old",
                                        std::string(c.textBytes, 'x')),
                            AtticCause::kDeleted),
                platform::DosError::kNone);
    const std::vector<int> numbers = NumbersKept(f);
    ASSERT_EQ(numbers.size(), c.expected);
    EXPECT_EQ(numbers.front(), c.added - static_cast<int>(c.expected) + 1);
    EXPECT_EQ(numbers.back(), c.added);
  }
}

// A message that cannot be kept is not deleted nor replaced.
TEST(AtticTest, AKillOrSaveThatCannotKeepTheOldMessageChangesNothing) {
  ConferenceFixture f(8, 1);
  const std::string m = HandMessage(0xBC40, 0x2000, 7, "Seven", std::string(60, 'a'));
  f.WriteMessageFile(m);
  ASSERT_EQ(::mkdir(f.dir.File("CONF3/ATTIC.WP").c_str(), 0755), 0);  // cannot be replaced
  EXPECT_EQ(RemoveMessage(f.store(), kConf, f.conference, 0, 7), RewriteStatus::kAtticFailed);
  EXPECT_EQ(ReplaceMessage(f.store(), f.conference, 0, 7, "New", {"b"}),
            RewriteStatus::kAtticFailed);
  EXPECT_EQ(f.MessageFile(), m);
  EXPECT_EQ(f.StoredRecord().messageCount, 1);
  EXPECT_FALSE(f.dir.Exists("CONF3/ATTIC1.WP"));
}

}  // namespace
}  // namespace inkpost::records
