// Two nodes adding to the same conference at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "records/message_rewrite.h"
#include "support/conference_fixture.h"

namespace inkpost::records {
namespace {

using testing::ConferenceFixture;

constexpr int kEach = 200;

[[noreturn]] void AddMessages(const std::string& root, records::ConferenceRecord conference,
                              char node) {
  platform::FakeMachine machine(root);
  const MessageStore store{machine.files(), machine.clock()};
  for (int i = 0; i < kEach; ++i) {
    std::int16_t number = 0;
    const std::string headline = std::string(1, node) + " " + std::to_string(i);
    if (PrependMessage(store, ConferenceFixture::kConference, conference, headline, {headline},
                       number) != RewriteStatus::kDone)
      _exit(1);
  }
  _exit(0);
}

TEST(MessageConcurrencyTest, TwoProcessesAddingAtOnceLoseNothing) {
  ConferenceFixture f(1, 0);
  pid_t children[2];
  const char nodes[2] = {'A', 'B'};
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) AddMessages(f.dir.path(), f.conference, nodes[i]);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const MessageIndex index = f.Walk();
  EXPECT_EQ(index.damagedAt, -1);
  ASSERT_EQ(index.messages.size(), 2u * kEach);
  std::set<int> numbers;
  std::set<std::string> headlines;
  for (const auto& m : index.messages) {
    numbers.insert(m.header.messageNumber);
    headlines.insert(m.header.headline);
  }
  EXPECT_EQ(numbers.size(), 2u * kEach);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 2 * kEach);
  EXPECT_EQ(headlines.size(), 2u * kEach);
  EXPECT_EQ(f.StoredRecord().nextMessageNumber, 2 * kEach + 1);
  EXPECT_EQ(f.StoredRecord().messageCount, 2 * kEach);
}

}  // namespace
}  // namespace inkpost::records
