// KOVBBS.CNF as the set-up tool makes it: the two fields where the door
// reads them, a change of one keeping the other, too long refused.
#include "setup/kovbbs_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_dir.h"

namespace inkpost::setup {
namespace {

TEST(KovbbsFileTest, FieldsAtTheirOffsetsAndAChangeKeepsTheRest) {
  testing::TempDir dir;
  const std::string path = dir.File("KOVBBS.CNF");
  ASSERT_TRUE(WriteKovbbsFile(path, "Night Desk", "C:\\BBS\\NODES").ok());
  std::string expected(258, '\0');
  expected.replace(0, 16, "Night Desk      ");
  expected.replace(232, 26, "C:\\BBS\\NODES              ");
  EXPECT_EQ(dir.Read("KOVBBS.CNF"), expected);

  ASSERT_TRUE(WriteKovbbsFile(path, std::nullopt, "D:\\LOCKS").ok());
  expected.replace(232, 26, "D:\\LOCKS                  ");
  EXPECT_EQ(dir.Read("KOVBBS.CNF"), expected);
  std::ostringstream shown;
  ASSERT_TRUE(ShowKovbbsFile(path, shown).ok());
  EXPECT_EQ(shown.str(), "sysop: Night Desk\nlock directory: D:\\LOCKS\n");

  EXPECT_EQ(WriteKovbbsFile(path, "A sysop name of 17", std::nullopt).status, Status::kRefused);
  EXPECT_EQ(dir.Read("KOVBBS.CNF"), expected);
}

TEST(KovbbsFileTest, ShowingAMissingFileSaysSoAndHowToMakeIt) {
  testing::TempDir dir;
  std::ostringstream shown;
  const Outcome o = ShowKovbbsFile(dir.File("KOVBBS.CNF"), shown);
  EXPECT_EQ(o.status, Status::kFailed);
  EXPECT_NE(o.message.find("KOVBBS.CNF: does not exist (--sysop or --lock-dir makes it)"),
            std::string::npos)
      << o.message;
  EXPECT_EQ(shown.str(), "");
}

// A BBS's file may be longer than the record the door reads; what lies past
// it stays. A file that is no regular file is refused, never read for ever.
TEST(KovbbsFileTest, ALongerFileKeepsItsTailAndADeviceIsRefused) {
  testing::TempDir dir;
  const std::string path = dir.File("KOVBBS.CNF");
  std::string bytes(300, ' ');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + i % 26);
  dir.Write("KOVBBS.CNF", bytes);
  ASSERT_TRUE(WriteKovbbsFile(path, "Night Desk", std::nullopt).ok());
  std::string expected = bytes;
  expected.replace(0, 16, "Night Desk      ");
  EXPECT_EQ(dir.Read("KOVBBS.CNF"), expected);

  for (const char* device : {"/dev/full", "/dev/zero"}) {
    std::ostringstream shown;
    const Outcome show = ShowKovbbsFile(device, shown);
    EXPECT_EQ(show.status, Status::kFailed) << device;
    EXPECT_EQ(show.message, std::string(device) + ": cannot be read (not a regular file)");
    EXPECT_EQ(WriteKovbbsFile(device, "Night Desk", std::nullopt).status, Status::kFailed);
  }
}

}  // namespace
}  // namespace inkpost::setup
