#include "platform/linux/console_choice.h"

#include <gtest/gtest.h>

#include <map>

namespace inkpost::platform {
namespace {

constexpr DeviceProbe::DeviceId kSysopTty = 100;
constexpr DeviceProbe::DeviceId kSerial0 = 200;
constexpr DeviceProbe::DeviceId kOtherPty = 300;

class FakeProbe : public DeviceProbe {
 public:
  std::optional<DeviceId> TerminalAt(const std::string& path) override {
    return Find(terminals, path);
  }
  std::optional<DeviceId> DeviceAt(const std::string& path) override { return Find(devices, path); }
  std::optional<DeviceId> DeviceOf(int fd) override {
    auto it = descriptors.find(fd);
    return it == descriptors.end() ? std::nullopt : std::optional<DeviceId>(it->second);
  }

  std::map<std::string, DeviceId> terminals{{"/dev/tty", kSysopTty}, {"/dev/pts/3", kOtherPty}};
  std::map<std::string, DeviceId> devices{{"/dev/ttyS0", kSerial0}, {"/dev/pts/3", kOtherPty}};
  std::map<int, DeviceId> descriptors;

 private:
  static std::optional<DeviceId> Find(const std::map<std::string, DeviceId>& m,
                                      const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? std::nullopt : std::optional<DeviceId>(it->second);
  }
};

PlatformSettings Settings(std::string console, std::array<std::string, 4> lines) {
  PlatformSettings settings;
  settings.console = std::move(console);
  settings.lines = std::move(lines);
  return settings;
}

TEST(ConsoleChoiceTest, ControllingTerminalUnlessItIsTheCallersLine) {
  struct {
    const char* what;
    std::array<std::string, 4> lines;
    std::map<int, DeviceProbe::DeviceId> descriptors;
    bool console;
  } const cases[] = {
      {"modem on a serial port", {"/dev/ttyS0", "/dev/ttyS1", "", ""}, {}, true},
      {"stdio caller on our terminal",
       {"stdio", "", "", ""},
       {{0, kSysopTty}, {1, kSysopTty}},
       false},
      {"stdio caller writes to our terminal", {"stdio", "", "", ""}, {{1, kSysopTty}}, false},
      {"stdio caller on a socket", {"stdio", "", "", ""}, {}, true},
      {"stdio caller on another pty",
       {"stdio", "", "", ""},
       {{0, kOtherPty}, {1, kOtherPty}},
       true},
      {"inherited descriptor on our terminal", {"", "fd:5", "", ""}, {{5, kSysopTty}}, false},
      {"inherited descriptor elsewhere", {"", "fd:5", "", ""}, {{5, kOtherPty}}, true},
      {"COM4 is the controlling terminal", {"", "", "", "/dev/tty"}, {}, false},
      {"malformed descriptor", {"fd:x", "", "", ""}, {{0, kSysopTty}}, true},
  };
  for (const auto& c : cases) {
    FakeProbe probe;
    probe.descriptors = c.descriptors;
    const auto chosen = ChooseConsole(Settings("tty", c.lines), probe);
    EXPECT_EQ(chosen.value_or("none"), c.console ? "/dev/tty" : "none") << c.what;
  }
}

TEST(ConsoleChoiceTest, NamedTerminalUnlessItIsTheCallersLine) {
  FakeProbe probe;
  EXPECT_EQ(ChooseConsole(Settings("/dev/pts/3", {"/dev/ttyS0", "", "", ""}), probe), "/dev/pts/3");
  EXPECT_EQ(ChooseConsole(Settings("/dev/pts/3", {"", "/dev/pts/3", "", ""}), probe), std::nullopt);
  probe.descriptors = {{0, kOtherPty}};
  EXPECT_EQ(ChooseConsole(Settings("/dev/pts/3", {"stdio", "", "", ""}), probe), std::nullopt);
}

TEST(ConsoleChoiceTest, NoneWhenAskedOrWhenThereIsNoTerminal) {
  FakeProbe probe;
  EXPECT_EQ(ChooseConsole(Settings("none", {"/dev/ttyS0", "", "", ""}), probe), std::nullopt);
  EXPECT_EQ(ChooseConsole(Settings("/dev/null", {"", "", "", ""}), probe), std::nullopt);
  probe.terminals.erase("/dev/tty");  // started without a controlling terminal
  EXPECT_EQ(ChooseConsole(Settings("tty", {"/dev/ttyS0", "", "", ""}), probe), std::nullopt);
}

}  // namespace
}  // namespace inkpost::platform
