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

TEST(PlatformSettingsTest, OptionsWinAndAHostDirectoryGetsItsDosName) {
  PlatformSettings s = Read({{"INKPOST_COM1", "/dev/ttyS0"}, {"INKPOST_LOG", "/var/log/a.log"}});
  ApplyOptions(s, {"stdio", "none", ""});
  EXPECT_EQ(s.lines, (std::array<std::string, 4>{"stdio", "stdio", "stdio", "stdio"}));
  EXPECT_EQ(s.console, "none");
  EXPECT_EQ(s.log, "/var/log/a.log");

  const PlatformSettings drives =
      Read({{"INKPOST_DRIVE_C", "/"}, {"INKPOST_DRIVE_D", "/srv/bbs/"}});
  EXPECT_EQ(DosNameOfHostPath(drives, "/home/door/drop"), "C:\\home\\door\\drop");
  EXPECT_EQ(DosNameOfHostPath(drives, "/srv/bbs/drop/node2/"), "D:\\drop\\node2");
  EXPECT_EQ(DosNameOfHostPath(drives, "/srv/bbs"), "D:");
  EXPECT_EQ(DosNameOfHostPath(drives, "/srv/bbsx"), "C:\\srv\\bbsx");
  EXPECT_EQ(DosNameOfHostPath(Read({{"INKPOST_DRIVE_C", "/srv"}}), "/home"), std::nullopt);
}

}  // namespace
}  // namespace inkpost::platform
