#include "platform/linux/web_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "support/temp_dir.h"

namespace inkpost::platform {
namespace {

TEST(WebDirectory, PutsWholeFilesAndTouchesNothingElse) {
  testing::TempDir dir;
  dir.Write("robots.txt", "the sysop's own");
  dir.Write("secret", "not for the web");
  // A link where a page goes is replaced, never written through.
  std::filesystem::create_directory(dir.File("www"));
  ASSERT_EQ(symlink(dir.File("secret").c_str(), dir.File("www/index.html").c_str()), 0);

  WebDirectory web(dir.File("www"));
  std::string problem;
  EXPECT_TRUE(web.Put("index.html", "new page", problem)) << problem;
  EXPECT_TRUE(web.Put("feed.atom", "old", problem)) << problem;
  EXPECT_TRUE(web.Put("feed.atom", "new", problem)) << problem;
  EXPECT_EQ(dir.Read("www/index.html"), "new page");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("www/index.html")));
  EXPECT_EQ(dir.Read("secret"), "not for the web");
  EXPECT_EQ(dir.Read("www/feed.atom"), "new");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.File("www")))
    ++files;
  EXPECT_EQ(files, 2u);  // no working file left
  EXPECT_EQ(dir.Read("robots.txt"), "the sysop's own");
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(WebDirectory, AMissingDirectoryIsMadeAndOneThatCannotBeIsTold) {
  testing::TempDir dir;
  std::string problem;
  // The web server reads what a BBS with umask 077 writes; parents are made too.
  const mode_t umaskWas = umask(077);
  const bool put = WebDirectory(dir.File("www/bbs/news")).Put("index.html", "x", problem);
  umask(umaskWas);
  EXPECT_TRUE(put) << problem;
  EXPECT_EQ(dir.Read("www/bbs/news/index.html"), "x");
  EXPECT_EQ(ModeOf(dir.File("www/bbs/news/index.html")), 0644u);
  EXPECT_EQ(ModeOf(dir.File("www/bbs/news")), 0755u);
  EXPECT_EQ(ModeOf(dir.File("www")), 0755u);
  dir.Write("file", "");
  EXPECT_FALSE(WebDirectory(dir.File("file/news")).Put("index.html", "x", problem));
  EXPECT_EQ(problem, "cannot make the directory " + dir.File("file/news") + ": Not a directory");
}

TEST(WebDirectory, ATurnClearsWhatAKilledRefreshLeftAndNothingElse) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.File("www"));
  for (const char* name : {".index.html.4242.new", ".conference-0.atom.7.new", ".htaccess",
                           ".notes.new", "page.12.new", ".x.12a.new"})
    dir.Write(std::string("www/") + name, "");
  WebDirectory web(dir.File("www"));
  std::string problem;
  {
    const auto turn = web.TakeTurn(problem);
    ASSERT_TRUE(turn) << problem;
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.File("www")))
      left.insert(e.path().filename());
    EXPECT_EQ(left,
              (std::set<std::string>{".htaccess", ".notes.new", "page.12.new", ".x.12a.new"}));
    // Another refresh waits for this one's turn to end.
    const int fd = open(dir.File("www").c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), -1);
    close(fd);
  }
  const int fd = open(dir.File("www").c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
  dir.Write("file", "");
  EXPECT_FALSE(WebDirectory(dir.File("file/www")).TakeTurn(problem));
  EXPECT_EQ(problem, "cannot make the directory " + dir.File("file/www") + ": Not a directory");
}

}  // namespace
}  // namespace inkpost::platform
