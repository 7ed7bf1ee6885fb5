#include "records/message_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/conference_fixture.h"

namespace inkpost::records {
namespace {

using testing::ConferenceFixture;
using testing::HandLine;
using testing::HandMessage;

std::vector<std::int16_t> Numbers(const MessageIndex& index) {
  std::vector<std::int16_t> numbers;
  for (const auto& m : index.messages) numbers.push_back(m.header.messageNumber);
  return numbers;
}

std::vector<std::string> TextOf(ConferenceFixture& f, const MessageEntry& m) {
  std::unique_ptr<platform::File> file;
  EXPECT_EQ(f.machine.files().Open("C:\\CONF3\\quarv.wp", platform::Access::kRead,
                                   platform::Share::kDenyNone, file),
            platform::DosError::kNone);
  std::vector<std::string> lines;
  EXPECT_EQ(ReadMessageText(*file, m.offset, m.header.textLength, lines),
            platform::DosError::kNone);
  return lines;
}

TEST(MessageReaderTest, WalksMessagesByTheirLengths) {
  ConferenceFixture f;
  std::string longText;  // 101 full lines: 6060 bytes, more than is read
  for (int i = 0; i < 101; ++i) longText += HandLine("row " + std::to_string(i));
  const std::string first = HandMessage(0xBC4E, 0x5000, 9, "Long one", longText);
  const std::string second =
      HandMessage(0xBC4E, 0x5001, 8, "Blank middle", HandLine("top") + "\xFF" + HandLine("bottom"));
  const std::string third = HandMessage(0xBC4E, 0x5002, 7, "Empty", "");
  f.WriteMessageFile(first + second + third);

  const MessageIndex index = f.Walk();
  ASSERT_EQ(Numbers(index), (std::vector<std::int16_t>{9, 8, 7}));
  EXPECT_EQ(index.damagedAt, -1);
  EXPECT_EQ(index.messages[1].offset, 38 + 6060);
  EXPECT_EQ(index.messages[2].offset, 38 + 6060 + 38 + 121);
  EXPECT_EQ(index.messages[2].nextOffset, index.fileLength);
  EXPECT_EQ(index.messages[1].header.headline, "Blank middle" + std::string(18, ' '));

  const auto longLines = TextOf(f, index.messages[0]);
  ASSERT_EQ(longLines.size(), 100u);  // every line the editor can hold
  EXPECT_EQ(longLines[99], HandLine("row 99"));
  EXPECT_EQ(TextOf(f, index.messages[1]),
            (std::vector<std::string>{HandLine("top"), std::string(60, ' '), HandLine("bottom")}));
  EXPECT_TRUE(TextOf(f, index.messages[2]).empty());
}

TEST(MessageReaderTest, DamagedTailEndsTheWalkAfterTheWholeMessages) {
  const std::string whole = HandMessage(1, 2, 5, "Fine", HandLine("ok"));
  std::string negative = HandMessage(1, 2, 4, "Negative", "");
  negative[36] = '\xFF';
  negative[37] = '\xFF';  // textLength -1
  const struct {
    const char* what;
    std::string tail;
    std::int64_t damagedAt;
  } cases[] = {
      {"nothing after", "", -1},
      {"one stray byte is no message", "x", -1},
      {"a header cut short", std::string(10, 'h'), 98},
      {"a text that runs past the end", HandMessage(1, 2, 4, "Cut", HandLine("a")).substr(0, 60),
       98},
      {"a negative length", negative + HandLine("zz"), 98},
  };
  for (const auto& c : cases) {
    ConferenceFixture f;
    f.WriteMessageFile(whole + c.tail);
    const MessageIndex index = f.Walk();
    EXPECT_EQ(Numbers(index), std::vector<std::int16_t>{5}) << c.what;
    EXPECT_EQ(index.damagedAt, c.damagedAt) << c.what;
  }
}

TEST(MessageReaderTest, FilesOver32767BytesAreWalkedToTheEnd) {
  ConferenceFixture f;
  std::string bytes;
  const std::string text(6000, 'w');
  for (int n = 20; n > 14; --n)
    bytes += HandMessage(0, 0, static_cast<std::int16_t>(n), "Big", text);
  bytes += HandMessage(0, 0, 1, "Last", HandLine("end"));
  f.WriteMessageFile(bytes);
  const MessageIndex index = f.Walk();
  ASSERT_EQ(index.messages.size(), 7u);
  EXPECT_EQ(index.messages.back().offset, 6 * 6038);
  EXPECT_EQ(index.messages.back().header.messageNumber, 1);
  EXPECT_EQ(TextOf(f, index.messages.back()), std::vector<std::string>{HandLine("end")});
}

// A zero-filled file is a long run of empty messages numbered 0: the walk
// counts them all and keeps no more than it is asked to.
TEST(MessageReaderTest, ZeroFilledFileIsWalkedKeepingOnlyWhatIsAsked) {
  constexpr std::size_t kMessages = 100000;
  ConferenceFixture f;
  f.WriteMessageFile("");
  std::filesystem::resize_file(f.dir.File(ConferenceFixture::kMessagePath), kMessages * 38);
  const SoughtMessage sought{38 * 5000, 0};
  for (const std::size_t keep : {std::size_t{0}, std::size_t{100}}) {
    MessageIndex index;
    ASSERT_FALSE(WalkMessageFile(f.machine.files(), "C:\\CONF3\\QUARV.WP", index, keep, sought));
    EXPECT_EQ(index.count, kMessages);
    EXPECT_EQ(index.messages.size(), keep);
    EXPECT_EQ(index.numbersInUse.count(), 1u);
    EXPECT_TRUE(index.numbersInUse.test(0));
    EXPECT_EQ(index.highestNumber, 0);
    ASSERT_TRUE(index.found.has_value());
    EXPECT_EQ(index.found->offset, 38 * 5000);
    EXPECT_EQ(index.wholeEnd, static_cast<std::int64_t>(kMessages * 38));
  }
  // A caller who hangs up meanwhile is not kept waiting for the rest of it.
  MessageIndex index;
  int asked = 0;
  EXPECT_EQ(WalkMessageFile(f.machine.files(), "C:\\CONF3\\QUARV.WP", index, 0, std::nullopt,
                            [&asked] { return ++asked >= 1; }),
            WalkResult{WalkResult::End::kAbandoned});
  EXPECT_EQ(asked, 1);
  EXPECT_LT(index.count, kMessages);
}

// The list reads no further than it shows: damage past that is never reached.
TEST(MessageReaderTest, FirstMessagesWalkEndsWhereItHasEnough) {
  ConferenceFixture f;
  const std::string m = HandMessage(1, 2, 6, "Six", HandLine("a"));  // 98 bytes
  f.WriteMessageFile(m + HandMessage(1, 2, 5, "Five", "") + m + std::string(10, 'h'));
  const struct {
    std::size_t keep;
    std::size_t count;
    std::int64_t wholeEnd;
    std::int64_t damagedAt;
  } cases[] = {{2, 2, 98 + 38, -1}, {3, 3, 98 + 38 + 98, -1}, {5, 3, 98 + 38 + 98, 98 + 38 + 98}};
  for (const auto& c : cases) {
    MessageIndex index;
    ASSERT_FALSE(WalkFirstMessages(f.machine.files(), "C:\\CONF3\\QUARV.WP", index, c.keep));
    EXPECT_EQ(index.messages.size(), c.count) << c.keep;
    EXPECT_EQ(index.count, c.count) << c.keep;
    EXPECT_EQ(index.wholeEnd, c.wholeEnd) << c.keep;
    EXPECT_EQ(index.damagedAt, c.damagedAt) << c.keep;
  }
}

TEST(MessageReaderTest, MissingFileHoldsNoMessage) {
  ConferenceFixture f;
  MessageIndex index;
  EXPECT_FALSE(WalkMessageFile(f.machine.files(), "C:\\CONF3\\QUARV.WP", index));
  EXPECT_TRUE(index.messages.empty());
  EXPECT_FALSE(f.MessageFileExists());  // reading does not create it
}

}  // namespace
}  // namespace inkpost::records
