// The call log file: whole lines appended, safe under copytruncate, and
// "none" writes nothing.
#include "platform/linux/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

// A link at the log's name, to a file outside the board: not written through.
TEST(LogFileTest, ASymbolicLinkAtTheNameIsNotFollowed) {
  testing::TempDir dir;
  dir.Write("elsewhere", "theirs\n");
  std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("door.log"));
  LogFile log(dir.File("door.log"));
  log.Append("line");
  EXPECT_EQ(dir.Read("elsewhere"), "theirs\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("door.log")));
  EXPECT_EQ(log.problem(), "call log " + dir.File("door.log") + ": a symbolic link, not followed");
}

// Whether someone waits in flock on the file: a waiter shows in /proc/locks
// as a line starting "->" with the file's inode.
bool SomeoneWaitsOn(ino_t inode) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") == std::string::npos) continue;
    std::istringstream fields(line.substr(line.find("->") + 2));
    std::string kind, mode, type, pid, where;
    fields >> kind >> mode >> type >> pid >> where;
    const std::size_t colon = where.rfind(':');
    if (colon != std::string::npos && std::stoull(where.substr(colon + 1)) == inode) return true;
  }
  return false;
}

// Every writer holds the log's lock for its one write (what the cut-back on
// a full disk stands on): a line waits while another node holds it.
TEST(LogFileTest, ALineWaitsForTheLockAnotherWriterHolds) {
  testing::TempDir dir;
  dir.Write("door.log", "");
  const int other = ::open(dir.File("door.log").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  struct stat st;
  ASSERT_EQ(::fstat(other, &st), 0);
  LogFile log(dir.File("door.log"));
  std::thread writer([&] { log.Append("line"); });
  bool waited = false;
  for (int tries = 0; tries < 100000 && !waited; ++tries) {
    waited = SomeoneWaitsOn(st.st_ino);
    if (!waited) std::this_thread::yield();
  }
  EXPECT_TRUE(waited);
  EXPECT_EQ(dir.Read("door.log"), "");
  ::flock(other, LOCK_UN);
  writer.join();
  ::close(other);
  EXPECT_EQ(dir.Read("door.log"), "line\n");
}

}  // namespace
}  // namespace inkpost::platform
