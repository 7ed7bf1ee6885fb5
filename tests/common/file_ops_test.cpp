#include "common/file_ops.h"

#include <gtest/gtest.h>

#include "platform/linux/dos_files.h"
#include "support/temp_dir.h"

namespace inkpost::common {
namespace {

TEST(FileOpsTest, CopyKeepsBytesAndStampOverMoreThanOneBlock) {
  testing::TempDir dir;
  platform::DosFiles files;
  files.SetDriveRoot(2, dir.path());
  files.SetHostCurrentDirectory(dir.path());
  std::string big(kCopyBlock * 2 + 17, 'x');
  big[kCopyBlock] = '\0';
  dir.Write("SRC.TXT", big);
  dir.Write("dst.txt", "longer old content that must go away entirely.................");
  files.SetStamp("SRC.TXT", {static_cast<std::uint16_t>(10 << 9 | 5 << 5 | 3), 0x5000});
  ASSERT_EQ(CopyFile(files, "src.txt", "DST.TXT"), platform::DosError::kNone);
  EXPECT_EQ(dir.Read("dst.txt"), big);
  platform::FileStamp a, b;
  files.GetStamp("SRC.TXT", a);
  files.GetStamp("DST.TXT", b);
  EXPECT_EQ(a.date, b.date);
  EXPECT_EQ(a.time, b.time);
  EXPECT_NE(CopyFile(files, "MISSING", "DST2.TXT"), platform::DosError::kNone);
  EXPECT_FALSE(dir.Exists("DST2.TXT"));
}

TEST(FileOpsTest, NamesAreCutTo79Characters) {
  testing::TempDir dir;
  platform::DosFiles files;
  files.SetDriveRoot(2, dir.path());
  files.SetHostCurrentDirectory(dir.path());
  const std::string name79(79, 'A');
  dir.Write(name79, "x");
  EXPECT_EQ(RenameFile(files, name79 + "IGNORED", "B"), platform::DosError::kNone);
  EXPECT_TRUE(dir.Exists("B"));
  EXPECT_EQ(DeleteFile(files, "B"), platform::DosError::kNone);
  EXPECT_NE(DeleteFile(files, "B"), platform::DosError::kNone);
}

}  // namespace
}  // namespace inkpost::common
