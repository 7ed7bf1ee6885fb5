// Working files left by the original program's in-place rewrites, cut
// short at each of their steps, and our next rewrite: no message is lost.
#include "records/interrupted_rewrite.h"

#include <gtest/gtest.h>

#include <optional>

#include "records/message_rewrite.h"
#include "support/conference_fixture.h"

namespace inkpost::records {
namespace {

using testing::ConferenceFixture;
using testing::HandLine;
using testing::HandMessage;

const std::string kM3 = HandMessage(0xBC40, 0x4000, 3, "Third", HandLine("three"));
const std::string kM2 = HandMessage(0xBC40, 0x3000, 2, "Second", HandLine("two") + "\xFF");
const std::string kM1 = HandMessage(0xBC40, 0x2000, 1, "First", "");
const std::string kOld = kM3 + kM2 + kM1;
// What the original program was writing: an added message, the file with
// message 2 edited, the file with message 2 killed.
const std::string kAdded = HandMessage(0xBC41, 0x4100, 4, "Added", HandLine("four"));
const std::string kEdited = kM3 + HandMessage(0xBC41, 0x4100, 2, "Edited", HandLine("2")) + kM1;
const std::string kKilled = kM3 + kM1;
const auto kMissing = std::nullopt;

struct State {
  const char* what;
  std::optional<std::string> quarv, test, test1;
  std::string after;  // the messages once the state is put right
  std::string kept;   // TESTKEPT.001, "" when nothing is kept aside
};

const State kStates[] = {
    {"add: QUARV.WP renamed to TEST.WP", kMissing, kOld, kMissing, kOld, ""},
    {"add: new QUARV.WP created", "", kOld, kMissing, kOld, ""},
    {"add: new message partly written", kAdded.substr(0, 20), kOld, kMissing, kOld, ""},
    {"add: new message whole", kAdded, kOld, kMissing, kAdded + kOld, ""},
    {"add: old messages partly appended", kAdded + kOld.substr(0, 50), kOld, kMissing,
     kAdded + kOld, ""},
    {"add: appended, TEST.WP left", kAdded + kOld, kOld, kMissing, kAdded + kOld, ""},
    {"edit: copy to TEST.WP cut short", kOld, kOld.substr(0, 50), kMissing, kOld, ""},
    {"edit: TEST1.WP partly built", kOld, kOld, kEdited.substr(0, 60), kOld, ""},
    {"edit: TEST1.WP built", kOld, kOld, kEdited, kOld, ""},
    {"edit: QUARV.WP deleted", kMissing, kOld, kEdited, kEdited, ""},
    {"edit: TEST1.WP renamed, TEST.WP left", kEdited, kOld, kMissing, kEdited, ""},
    {"kill: TEST1.WP partly built", kOld, kOld, kKilled.substr(0, 30), kOld, ""},
    {"kill: QUARV.WP deleted", kMissing, kOld, kKilled, kKilled, ""},
    {"kill: TEST1.WP partly copied over it", kKilled.substr(0, 40), kOld, kKilled, kKilled, ""},
    {"kill: copied, both working files left", kKilled, kOld, kKilled, kKilled, ""},
    {"kill: TEST.WP deleted, TEST1.WP left", kKilled, kMissing, kKilled, kKilled, ""},
    {"no step of a known rewrite", kKilled, kM2, kMissing, kKilled, kM2},
};

TEST(InterruptedRewriteTest, EveryStateOfTheInPlaceRewritesLosesNoMessage) {
  for (const State& state : kStates) {
    SCOPED_TRACE(state.what);
    ConferenceFixture f(5, 3);
    const auto put = [&](const char* name, const std::optional<std::string>& bytes) {
      if (bytes) f.dir.Write(std::string("CONF3/") + name, *bytes);
    };
    put("QUARV.WP", state.quarv);
    put("TEST.WP", state.test);
    put("TEST1.WP", state.test1);
    std::int16_t number = 0;
    ASSERT_EQ(
        PrependMessage(f.store(), ConferenceFixture::kConference, f.conference, "Next", {}, number),
        RewriteStatus::kDone);
    EXPECT_EQ(f.MessageFile(), HandMessage(0xBC4E, 0x5000, 5, "Next", "") + state.after);
    EXPECT_FALSE(f.dir.Exists("CONF3/TEST.WP"));
    EXPECT_FALSE(f.dir.Exists("CONF3/TEST1.WP"));
    EXPECT_EQ(f.dir.Exists("CONF3/TESTKEPT.001"), !state.kept.empty());
    if (!state.kept.empty()) {
      EXPECT_EQ(f.dir.Read("CONF3/TESTKEPT.001"), state.kept);
    }
  }
}

TEST(InterruptedRewriteTest, AnotherFileKeptAsideTakesTheNextNumber) {
  ConferenceFixture f(5, 3);
  f.WriteMessageFile(kKilled);
  f.dir.Write("CONF3/TESTKEPT.001", "kept before");
  f.dir.Write("CONF3/TEST.WP", kM2);
  ASSERT_EQ(RemoveMessage(f.store(), ConferenceFixture::kConference, f.conference, 0, 3),
            RewriteStatus::kDone);
  EXPECT_EQ(f.MessageFile(), kM1);
  EXPECT_EQ(f.dir.Read("CONF3/TESTKEPT.001"), "kept before");
  EXPECT_EQ(f.dir.Read("CONF3/TESTKEPT.002"), kM2);
}

TEST(InterruptedRewriteTest, KeptAsideNamesAreKnownInAnyCase) {
  for (const char* name : {"TESTKEPT.001", "testkept.017 ", "TestKept"})
    EXPECT_TRUE(IsKeptAsideName(name)) << name;
  for (const char* name : {"TESTKEP.001", "TEST.WP", "KEPT.001"})
    EXPECT_FALSE(IsKeptAsideName(name)) << name;
}

}  // namespace
}  // namespace inkpost::records
