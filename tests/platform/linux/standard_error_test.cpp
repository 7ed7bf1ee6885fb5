// Standard error told apart from the caller's line by what the descriptors
// are, not by their numbers or the setting's options.
#include "platform/linux/standard_error.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace inkpost::platform {
namespace {

// Standard error on another descriptor's object for the test's length.
class ErrorOn {
 public:
  explicit ErrorOn(int fd) : saved_(dup(STDERR_FILENO)) { dup2(fd, STDERR_FILENO); }
  ~ErrorOn() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(StandardErrorTest, IsTheLineWhenItIsTheSameSocketOrPipeWhateverTheOptions) {
  int pair[2];
  int other[2];
  int pipeFds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, other), 0);
  ASSERT_EQ(pipe(pipeFds), 0);
  const int copy = dup(pair[0]);  // the same socket under another number
  struct Case {
    int errorFd;
    std::string line;
    bool expected;
  };
  const Case cases[] = {
      {pair[0], "fd:" + std::to_string(copy), true},
      {pair[0], "fd:" + std::to_string(copy) + ",telnet,utf8", true},
      {pair[0], "fd:" + std::to_string(other[0]), false},
      {pair[1], "fd:" + std::to_string(copy), false},  // the caller's end, not the door's
      {pipeFds[1], "fd:" + std::to_string(pipeFds[1]), true},
      {pair[0], "tcp:127.0.0.1:23", false},
      {pair[0], "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PlatformSettings settings;
    settings.lines[1] = c.line;
    bool found = false;
    {
      ErrorOn error(c.errorFd);
      found = StandardErrorIsTheLine(settings);
    }
    EXPECT_EQ(found, c.expected);
  }
  for (int fd : {pair[0], pair[1], other[0], other[1], pipeFds[0], pipeFds[1], copy}) close(fd);
}

}  // namespace
}  // namespace inkpost::platform
