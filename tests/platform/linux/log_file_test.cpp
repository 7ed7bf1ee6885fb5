// The call log file: whole lines appended, safe under copytruncate, and
// "none" writes nothing.
#include "platform/linux/log_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/file_size_limit.h"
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

// A disk that fills up in the middle of a line: the part it took is cut
// away, the line is missing whole, and a line that fits once space is
// freed starts on a line of its own.
TEST(LogFileTest, ALineIsWrittenWholeOrNotAtAll) {
  testing::TempDir dir;
  dir.Write("door.log", "2026-12-31 22:22:29 node 0 call start\n");  // 38 bytes
  LogFile log(dir.File("door.log"));
  {
    testing::FileSizeLimit full(50);  // room for 12 bytes of the next line
    log.Append("2026-12-31 22:22:30 node 0 add by inkpost-setup");
    log.Append("2026-12-31 22:22:31 node 0 delete by inkpost-setup");
  }
  EXPECT_EQ(dir.Read("door.log"), "2026-12-31 22:22:29 node 0 call start\n");
  EXPECT_EQ(log.problem(), "call log " + dir.File("door.log") + ": No space left on device");
  log.Append("2026-12-31 22:22:32 node 0 call end");
  EXPECT_EQ(dir.Read("door.log"),
            "2026-12-31 22:22:29 node 0 call start\n2026-12-31 22:22:32 node 0 call end\n");
}

}  // namespace
}  // namespace inkpost::platform
