#include "platform/linux/device_probe.h"

#include <gtest/gtest.h>

#include "platform/linux/pty_pair.h"

namespace inkpost::platform {
namespace {

// The console and a line are compared by these numbers, however each was named.
TEST(DeviceProbeTest, TerminalHasOneNumberByPathByDescriptorAndUnopened) {
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  LinuxDeviceProbe probe;
  const auto opened = probe.TerminalAt(pty.slavePath());
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(probe.DeviceAt(pty.slavePath()), opened);
  const int fd = open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(probe.DeviceOf(fd), opened);
  close(fd);

  testing::PtyPair other;
  ASSERT_TRUE(other.ok());
  EXPECT_NE(probe.TerminalAt(other.slavePath()), opened);
}

TEST(DeviceProbeTest, WhatIsNoTerminalIsNoConsole) {
  LinuxDeviceProbe probe;
  EXPECT_EQ(probe.TerminalAt("/dev/null"), std::nullopt);
  EXPECT_EQ(probe.TerminalAt("/nonexistent"), std::nullopt);
  EXPECT_EQ(probe.DeviceAt("/"), std::nullopt);  // not a character device
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(probe.DeviceOf(fds[0]), std::nullopt);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace inkpost::platform
