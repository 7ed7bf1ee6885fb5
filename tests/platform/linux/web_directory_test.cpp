#include "platform/linux/web_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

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

TEST(WebDirectory, AMissingDirectoryIsMadeAndOneThatCannotBeIsTold) {
  testing::TempDir dir;
  std::string problem;
  EXPECT_TRUE(WebDirectory(dir.File("news")).Put("index.html", "x", problem)) << problem;
  EXPECT_EQ(dir.Read("news/index.html"), "x");
  EXPECT_TRUE(WebDirectory(dir.File("var/www/news")).Put("index.html", "y", problem)) << problem;
  EXPECT_EQ(dir.Read("var/www/news/index.html"), "y");
  dir.Write("file", "");
  EXPECT_FALSE(WebDirectory(dir.File("file/news")).Put("index.html", "x", problem));
  EXPECT_EQ(problem, "cannot make the directory " + dir.File("file/news") + ": Not a directory");
}

}  // namespace
}  // namespace inkpost::platform
