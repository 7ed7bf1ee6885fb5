#include "platform/linux/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <type_traits>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace inkpost::platform {
namespace {

// A DOS code is a type of its own: no number or other error turns into one
// unseen, nor it into them; only a test of failure reads it as true.
static_assert(!std::is_convertible_v<DosError, int> && !std::is_constructible_v<DosError, int>);
static_assert(!std::is_convertible_v<DosError, bool> && std::is_constructible_v<bool, DosError>);
static_assert(!DosError() && DosError() == DosError::kNone && DosError::kFileNotFound);

struct DosFilesTest : ::testing::Test {
  DosFilesTest() {
    dir.Write("News/Conf1/Quarv.WP", "messages");
    files.SetDriveRoot(2, dir.path());
    files.SetDriveRoot(3, dir.path() + "/News");
    files.SetHostCurrentDirectory(dir.path() + "/News");
  }
  std::string ReadAll(std::string_view name) {
    std::unique_ptr<File> f;
    if (files.Open(name, Access::kRead, Share::kDenyNone, f)) return "<missing>";
    std::string text(static_cast<std::size_t>(f->Size()), '\0');
    std::size_t got = 0;
    f->Read(text.data(), text.size(), got);
    return text;
  }
  testing::TempDir dir;
  DosFiles files;
};

TEST_F(DosFilesTest, EachComponentMatchesInAnyCase) {
  for (const char* name :
       {"C:\\NEWS\\CONF1\\QUARV.WP", "c:\\news\\conf1\\quarv.wp", "C:/News/conf1/QUARV.wp",
        "CONF1\\QUARV.WP", "D:\\CONF1\\Quarv.Wp", "C:\\NEWS\\..\\NEWS\\.\\CONF1\\QUARV.WP"}) {
    EXPECT_EQ(ReadAll(name), "messages") << name;
  }
}

TEST_F(DosFilesTest, TheNameAsGivenWinsOverOneInAnotherCase) {
  dir.Write("NEWS/CONF1/QUARV.WP", "upper");
  dir.Write("News/conf1/x", "");
  const struct {
    const char* name;
    const char* text;
  } kCases[] = {
      {"C:\\NEWS\\CONF1\\QUARV.WP", "upper"},
      {"C:\\News\\Conf1\\Quarv.WP", "messages"},
      {"C:\\NEWS\\CONF1\\quarv.wp", "upper"},
      {"C:\\News\\Conf1\\QUARV.WP", "messages"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ReadAll(c.name), c.text) << c.name;
  std::unique_ptr<File> f;
  ASSERT_EQ(files.Create("C:\\News\\conf1\\New.Wp", f), platform::DosError::kNone);
  f.reset();
  EXPECT_TRUE(dir.Exists("News/conf1/New.Wp"));
}

TEST_F(DosFilesTest, NewFilesKeepTheGivenCaseInTheMatchedDirectory) {
  std::unique_ptr<File> f;
  ASSERT_EQ(files.Create("c:\\NEWS\\conf1\\Test.Wp", f), platform::DosError::kNone);
  f.reset();
  EXPECT_TRUE(dir.Exists("News/Conf1/Test.Wp"));
  EXPECT_EQ(files.Create("C:\\NOWHERE\\X.WP", f), DosError::kPathNotFound);
}

TEST_F(DosFilesTest, CurrentDirectoryAndDrives) {
  EXPECT_EQ(files.CurrentDrive(), 3);  // the longer root wins
  std::string cwd;
  ASSERT_EQ(files.CurrentDirectory(3, cwd), platform::DosError::kNone);
  EXPECT_EQ(cwd, "");
  ASSERT_EQ(files.ChangeDirectory("d:\\conf1"), platform::DosError::kNone);
  ASSERT_EQ(files.CurrentDirectory(3, cwd), platform::DosError::kNone);
  EXPECT_EQ(cwd, "Conf1");
  EXPECT_EQ(ReadAll("quarv.wp"), "messages");
  EXPECT_EQ(DosCode(files.SelectDrive(7)), 15);
  EXPECT_EQ(files.ChangeDirectory("C:\\MISSING"), DosError::kPathNotFound);
  EXPECT_EQ(ReadAll("Q:\\X"), "<missing>");
}

TEST_F(DosFilesTest, RenameRefusesAnExistingTargetReplaceDoesNot) {
  dir.Write("News/Conf1/TEST.WP", "old");
  EXPECT_NE(files.Rename("CONF1\\TEST.WP", "CONF1\\QUARV.WP"), platform::DosError::kNone);
  EXPECT_EQ(ReadAll("CONF1\\QUARV.WP"), "messages");
  EXPECT_EQ(files.Replace("CONF1\\TEST.WP", "CONF1\\QUARV.WP"), platform::DosError::kNone);
  EXPECT_EQ(ReadAll("CONF1\\QUARV.WP"), "old");
  EXPECT_FALSE(files.Exists("CONF1\\TEST.WP"));
  EXPECT_EQ(files.Delete("CONF1\\TEST.WP"), DosError::kFileNotFound);
}

TEST_F(DosFilesTest, ExclusiveOpenKeepsSharedReadersOut) {
  std::unique_ptr<File> writer, reader;
  ASSERT_EQ(files.Open("CONF1\\QUARV.WP", Access::kReadWrite, Share::kDenyAll, writer),
            platform::DosError::kNone);
  EXPECT_EQ(files.Open("CONF1\\QUARV.WP", Access::kRead, Share::kDenyNone, reader),
            DosError::kSharingViolation);
  writer.reset();
  EXPECT_EQ(files.Open("CONF1\\QUARV.WP", Access::kRead, Share::kDenyNone, reader),
            platform::DosError::kNone);
}

TEST_F(DosFilesTest, StampsSurviveAsDosWords) {
  const FileStamp stamp{static_cast<std::uint16_t>((14 << 9) | (3 << 5) | 15),
                        static_cast<std::uint16_t>((10 << 11) | (30 << 5) | 7)};
  ASSERT_EQ(files.SetStamp("CONF1\\QUARV.WP", stamp), platform::DosError::kNone);
  FileStamp back;
  ASSERT_EQ(files.GetStamp("CONF1\\QUARV.WP", back), platform::DosError::kNone);
  EXPECT_EQ(back.date, stamp.date);
  EXPECT_EQ(back.time, stamp.time);
}

// A NUL would cut the host name short (a name ending "QUARV.WP\0..." would
// be QUARV.WP); no name with a control byte reaches the system at all.
TEST_F(DosFilesTest, NameWithAControlByteNamesNoFile) {
  using namespace std::string_literals;
  for (const std::string& name : {"CONF1\\QUARV.WP\0\\TEST.WP"s, "CONF1\0\\QUARV.WP"s,
                                  "CONF1\\QUARV.WP\n"s, "CONF1\\QUARV\x1b.WP"s}) {
    SCOPED_TRACE(::testing::PrintToString(name));
    std::unique_ptr<File> f;
    std::unique_ptr<Lock> lock;
    EXPECT_NE(files.Open(name, Access::kReadWrite, Share::kDenyNone, f), platform::DosError::kNone);
    EXPECT_NE(files.Create(name, f), platform::DosError::kNone);
    EXPECT_NE(files.Delete(name), platform::DosError::kNone);
    EXPECT_NE(files.LockExclusive(name, lock), platform::DosError::kNone);
    EXPECT_NE(files.Rename("CONF1\\QUARV.WP", name), platform::DosError::kNone);
    EXPECT_FALSE(files.Exists(name));
    EXPECT_EQ(ReadAll("CONF1\\QUARV.WP"), "messages");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("News/Conf1")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(DosFilesTest, SameFileSeesThroughCaseAndLinks) {
  std::filesystem::create_hard_link(dir.File("News/Conf1/Quarv.WP"), dir.File("News/hard.wp"));
  std::filesystem::create_symlink("Conf1/Quarv.WP", dir.File("News/soft.wp"));
  dir.Write("News/other.wp", "messages");
  EXPECT_TRUE(files.SameFile("CONF1\\QUARV.WP", "c:\\news\\conf1\\quarv.wp"));
  EXPECT_TRUE(files.SameFile("CONF1\\QUARV.WP", "HARD.WP"));
  EXPECT_TRUE(files.SameFile("SOFT.WP", "CONF1\\QUARV.WP"));
  EXPECT_FALSE(files.SameFile("CONF1\\QUARV.WP", "OTHER.WP"));  // same bytes, another file
  EXPECT_FALSE(files.SameFile("MISSING.WP", "MISSING.WP"));
}

// The call log is a host path: a bulletin's DOS name must never lead to it,
// also before either file is made.
TEST_F(DosFilesTest, IsHostFileMatchesTheLogByFileOrByName) {
  std::filesystem::create_symlink("Conf1/Quarv.WP", dir.File("News/soft.wp"));
  const struct {
    const char* name;
    std::string host;
    bool same;
  } kCases[] = {
      {"CONF1\\QUARV.WP", dir.File("News/Conf1/Quarv.WP"), true},
      {"SOFT.WP", dir.File("News/Conf1/Quarv.WP"), true},
      {"CONF1\\QUARV.WP", dir.File("News/soft.wp"), true},
      {"INKPOST.LOG", dir.File("News/inkpost.log"), true},  // neither there yet
      {"CONF1\\INKPOST.LOG", dir.File("News/inkpost.log"), false},
      {"INKPOST.LOG", dir.File("News/Conf1/Quarv.WP"), false},  // one there, one not
      {"CONF1\\QUARV.WP", "", false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(files.IsHostFile(c.name, c.host), c.same) << c.name << " " << c.host;
}

// Links planted where the door creates its files lead nowhere: the file
// outside keeps its bytes, and the door gets a fresh file of its own.
TEST_F(DosFilesTest, CreatingNeverWritesThroughALink) {
  dir.Write("outside/victim", "keep me");
  std::filesystem::create_symlink(dir.File("outside/victim"), dir.File("News/headline.txt"));
  std::filesystem::create_hard_link(dir.File("outside/victim"), dir.File("News/Msg.Txt"));
  for (const char* name : {"HEADLINE.TXT", "MSG.TXT"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<File> f;
    ASSERT_EQ(files.Create(name, f), platform::DosError::kNone);
    ASSERT_EQ(f->Write("list", 4), platform::DosError::kNone);
    f.reset();
    EXPECT_EQ(ReadAll(name), "list");
    EXPECT_EQ(dir.Read("outside/victim"), "keep me");
  }
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("News/headline.txt")));

  std::filesystem::create_symlink(dir.File("outside/made"), dir.File("News/QUARV.LCK"));
  std::unique_ptr<Lock> lock;
  EXPECT_NE(files.LockExclusive("QUARV.LCK", lock), platform::DosError::kNone);
  EXPECT_FALSE(std::filesystem::exists(dir.File("outside/made")));
  std::unique_ptr<File> f;
  EXPECT_NE(files.CreateNew("QUARV.LCK", f), platform::DosError::kNone);
  EXPECT_FALSE(std::filesystem::exists(dir.File("outside/made")));
}

// Each of these would wait for ever in open() if it were tried as a file.
TEST_F(DosFilesTest, AFifoOrDeviceAtANameIsRefusedNeverWaitedOn) {
  std::filesystem::remove(dir.File("News/Conf1/Quarv.WP"));
  ASSERT_EQ(::mkfifo(dir.File("News/Conf1/QUARV.WP").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.File("News/QUARV.LCK").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.File("News/zero"));
  for (const char* name : {"CONF1\\QUARV.WP", "ZERO"}) {
    for (Access access : {Access::kRead, Access::kWrite, Access::kReadWrite}) {
      std::unique_ptr<File> f;
      EXPECT_EQ(files.Open(name, access, Share::kDenyNone, f), DosError::kAccessDenied) << name;
      EXPECT_EQ(files.LastFailure(), "not a regular file");
    }
  }
  std::unique_ptr<Lock> lock;
  EXPECT_NE(files.LockExclusive("QUARV.LCK", lock), platform::DosError::kNone);
  // A file the door makes replaces the FIFO.
  std::unique_ptr<File> f;
  ASSERT_EQ(files.Create("CONF1\\QUARV.WP", f), platform::DosError::kNone);
  f.reset();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("News/Conf1/QUARV.WP")));
}

TEST_F(DosFilesTest, AWorkingFileIsNeverReadThroughALink) {
  dir.Write("outside/victim", "foreign");
  dir.Write("News/TEST1.WP", "own");
  std::filesystem::create_symlink(dir.File("outside/victim"), dir.File("News/TEST.WP"));
  std::filesystem::create_hard_link(dir.File("outside/victim"), dir.File("News/TEST2.WP"));
  ::mkfifo(dir.File("News/TEST3.WP").c_str(), 0600);
  for (const char* name : {"TEST.WP", "TEST2.WP", "TEST3.WP"}) {
    std::unique_ptr<File> f;
    EXPECT_EQ(files.OpenWorkFile(name, Access::kRead, Share::kDenyNone, f), DosError::kFileNotFound)
        << name;
    EXPECT_FALSE(files.Exists(name)) << name;
  }
  EXPECT_EQ(dir.Read("outside/victim"), "foreign");
  std::unique_ptr<File> f;
  ASSERT_EQ(files.OpenWorkFile("TEST1.WP", Access::kRead, Share::kDenyNone, f),
            platform::DosError::kNone);
  EXPECT_EQ(f->Size(), 3);
}

TEST_F(DosFilesTest, CreateEmptiesAFileThatHoldsBytesAndLeavesAnEmptyOneAsItIs) {
  for (const std::string before : {"old contents", ""}) {
    dir.Write("News/OUT.TXT", before);
    std::unique_ptr<File> f;
    ASSERT_EQ(files.Create("OUT.TXT", f), platform::DosError::kNone);
    EXPECT_EQ(f->Size(), 0) << before;
    ASSERT_EQ(f->Write("new", 3), platform::DosError::kNone);
    f.reset();
    EXPECT_EQ(dir.Read("News/OUT.TXT"), "new") << before;
  }
}

// Kept bytes reach the disk in the order written, before any other call on
// the file looks at it, and when it closes.
TEST_F(DosFilesTest, GatheredWritesGoOutInOrder) {
  std::unique_ptr<File> f;
  ASSERT_EQ(files.Create("OUT.TXT", f), platform::DosError::kNone);
  f->GatherWrites(8);
  const auto write = [&](std::string_view text) {
    ASSERT_EQ(f->Write(text.data(), text.size()), platform::DosError::kNone);
  };
  write("abc");
  write("defgh");
  EXPECT_EQ(dir.Read("News/OUT.TXT"), "");  // kept: eight bytes fit
  write("i");
  EXPECT_EQ(dir.Read("News/OUT.TXT"), "abcdefgh");
  write("0123456789");  // longer than the gathering: straight out, after what was kept
  EXPECT_EQ(dir.Read("News/OUT.TXT"), "abcdefghi0123456789");
  write("xy");
  EXPECT_EQ(f->Size(), 21);
  ASSERT_EQ(f->Seek(9), platform::DosError::kNone);
  write("z");
  EXPECT_EQ(f->SendWrites(), platform::DosError::kNone);
  EXPECT_EQ(dir.Read("News/OUT.TXT"), "abcdefghiz123456789xy");
  write("!");
  f.reset();
  EXPECT_EQ(dir.Read("News/OUT.TXT"), "abcdefghiz!23456789xy");
}

// A full disk: the call that hands kept bytes over reports the failure,
// once; what the file got before them stays.
TEST_F(DosFilesTest, AGatheredWriteThatFailsIsReportedByTheCallThatSendsIt) {
  std::unique_ptr<File> f;
  ASSERT_EQ(files.Create("OUT.TXT", f), platform::DosError::kNone);
  f->GatherWrites(8);
  testing::FileSizeLimit limit(10);
  ASSERT_EQ(f->Write("abcdef", 6), platform::DosError::kNone);
  ASSERT_EQ(f->Write("ghijkl", 6), platform::DosError::kNone);  // sends the first six
  EXPECT_NE(f->SendWrites(), platform::DosError::kNone);
  EXPECT_EQ(f->SendWrites(), platform::DosError::kNone);
  ASSERT_EQ(f->Write("mnopqr", 6), platform::DosError::kNone);
  EXPECT_EQ(f->Size(), -1);
  EXPECT_EQ(dir.Read("News/OUT.TXT").substr(0, 6), "abcdef");
}

// Reads and seeks answered from what was read ahead give what the file
// itself gives, across the window's edges, past the end and after a write.
TEST_F(DosFilesTest, ReadingAheadReadsWhatTheFileHolds) {
  const struct {
    std::int64_t seek;  // -1: none, -2: to the end
    std::size_t size;
    const char* write;  // written instead of a read when not null
  } kSteps[] = {{-1, 3, nullptr}, {-1, 7, nullptr}, {18, 5, nullptr}, {25, 1, nullptr},
                {2, 20, nullptr}, {-2, 4, nullptr}, {4, 0, "XY"},     {-1, 3, nullptr},
                {0, 8, nullptr},  {-1, 0, "Z"},     {8, 4, nullptr}};
  std::string results[2];
  for (const bool ahead : {false, true}) {
    dir.Write("News/IN.TXT", "0123456789abcdefghij");
    std::unique_ptr<File> f;
    ASSERT_EQ(files.Open("IN.TXT", Access::kReadWrite, Share::kDenyNone, f),
              platform::DosError::kNone);
    if (ahead) f->ReadAhead(8);
    for (const auto& step : kSteps) {
      if (step.seek == -2) {
        ASSERT_EQ(f->SeekEnd(), platform::DosError::kNone);
      } else if (step.seek >= 0) {
        ASSERT_EQ(f->Seek(step.seek), platform::DosError::kNone);
      }
      if (step.write) {
        ASSERT_EQ(f->Write(step.write, std::strlen(step.write)), platform::DosError::kNone);
        continue;
      }
      std::string got(step.size, '\0');
      std::size_t n = 0;
      ASSERT_EQ(f->Read(got.data(), got.size(), n), platform::DosError::kNone);
      results[ahead] += got.substr(0, n) + "|";
    }
  }
  EXPECT_EQ(results[0], "012|3456789|ij||23456789abcdefghij||678|0123XY67|Z9ab|");
  EXPECT_EQ(results[1], results[0]);
}

}  // namespace
}  // namespace inkpost::platform
