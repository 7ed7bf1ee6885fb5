#include "platform/linux/ansi_pictures.h"

#include <gtest/gtest.h>

#include <string>

namespace inkpost::platform {
namespace {

TEST(AnsiPictures, DrawsAPictureOrSaysWhyNot) {
  AnsiPictures pictures;
  std::string png;
  std::string problem;
  ASSERT_TRUE(pictures.Render("\x1b[1;33mNews\r\n", png, problem)) << problem;
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // Cursor moves far below any screen: the library refuses without words of its own.
  std::string far;
  for (int i = 0; i < 10; ++i) far += "\x1b[9999B";
  far += "x";
  png.clear();
  EXPECT_FALSE(pictures.Render(far, png, problem));
  EXPECT_EQ(problem, "libansilove: cannot draw the text");
  EXPECT_TRUE(png.empty());
}

}  // namespace
}  // namespace inkpost::platform
