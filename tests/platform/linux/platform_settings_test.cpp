#include "platform/linux/platform_settings.h"

#include <gtest/gtest.h>

#include <map>

namespace inkpost::platform {
namespace {

PlatformSettings Read(const std::map<std::string, std::string>& environment) {
  return ReadPlatformSettings([&](const char* name) -> const char* {
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  });
}

TEST(PlatformSettingsTest, DefaultsWithAnEmptyEnvironment) {
  const PlatformSettings s = Read({});
  EXPECT_EQ(s.lines, (std::array<std::string, 4>{"/dev/ttyS0", "/dev/ttyS1", "", ""}));
  EXPECT_EQ(s.console, "tty");
  EXPECT_EQ(s.driveRoots[2], "/");
  EXPECT_EQ(s.driveRoots[0], "");
  EXPECT_EQ(s.driveRoots[3], "");
  EXPECT_EQ(s.shell, "/bin/sh");
}

TEST(PlatformSettingsTest, EnvironmentOverridesAndEmptyValuesCountAsUnset) {
  const PlatformSettings s = Read({{"INKPOST_COM1", "stdio"},
                                   {"INKPOST_COM2", ""},
                                   {"INKPOST_COM4", "fd:7"},
                                   {"INKPOST_CONSOLE", "none"},
                                   {"INKPOST_DRIVE_C", "/srv/bbs"},
                                   {"INKPOST_DRIVE_Z", "/mnt/z"},
                                   {"SHELL", "/bin/bash"}});
  EXPECT_EQ(s.lines, (std::array<std::string, 4>{"stdio", "/dev/ttyS1", "", "fd:7"}));
  EXPECT_EQ(s.console, "none");
  EXPECT_EQ(s.driveRoots[2], "/srv/bbs");
  EXPECT_EQ(s.driveRoots[25], "/mnt/z");
  EXPECT_EQ(s.shell, "/bin/bash");
  EXPECT_EQ(Read({{"SHELL", "/bin/bash"}, {"INKPOST_SHELL", "/bin/zsh"}}).shell, "/bin/zsh");
}

}  // namespace
}  // namespace inkpost::platform
