// The call log file: whole lines appended, safe under copytruncate, and
// "none" writes nothing.
#include "platform/linux/log_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace inkpost::platform {
namespace {

TEST(LogFileTest, LinesGoToTheEndEvenAfterTheFileIsCutUnderIt) {
  testing::TempDir dir;
  dir.Write("door.log", "kept\n");
  LogFile log(dir.File("door.log"));
  log.Append("one");
  EXPECT_EQ(dir.Read("door.log"), "kept\none\n");
  // copytruncate: the copy is taken, then the file is cut to 0 while we hold it open.
  ASSERT_EQ(truncate(dir.File("door.log").c_str(), 0), 0);
  log.Append("two");
  EXPECT_EQ(dir.Read("door.log"), "two\n");  // no hole of zero bytes before it
  EXPECT_EQ(log.problem(), "");
}

TEST(LogFileTest, NoneAndAFileThatCannotBeMade) {
  testing::TempDir dir;
  LogFile none("none");
  none.Append("line");
  EXPECT_FALSE(std::filesystem::exists("none"));  // relative: in the current directory
  EXPECT_EQ(none.problem(), "");

  const std::string path = dir.File("missing/door.log");
  LogFile broken(path);
  broken.Append("line");
  EXPECT_EQ(broken.problem(), "call log " + path + ": No such file or directory");
}

}  // namespace
}  // namespace inkpost::platform
