#include "platform/linux/console_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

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

TEST(ConsoleChoiceTest, NoneWhenADescriptorADropFileMayNameIsOurTerminal) {
  FakeProbe probe;
  probe.descriptors = {{0, kSysopTty}, {7, kOtherPty}, {11, kSysopTty}};
  const PlatformSettings settings = Settings("tty", {"/dev/ttyS0", "", "", ""});
  EXPECT_EQ(ChooseConsole(settings, probe, {7}), "/dev/tty");
  EXPECT_EQ(ChooseConsole(settings, probe, {7, 11}), std::nullopt);
}

TEST(ConsoleChoiceTest, NoneWhenAskedOrWhenThereIsNoTerminal) {
  FakeProbe probe;
  EXPECT_EQ(ChooseConsole(Settings("none", {"/dev/ttyS0", "", "", ""}), probe), std::nullopt);
  EXPECT_EQ(ChooseConsole(Settings("/dev/null", {"", "", "", ""}), probe), std::nullopt);
  probe.terminals.erase("/dev/tty");  // started without a controlling terminal
  EXPECT_EQ(ChooseConsole(Settings("tty", {"/dev/ttyS0", "", "", ""}), probe), std::nullopt);
}

// The caller on each form of line, with every set and order of options, from
// the environment or the command line, under each console setting, with the
// caller's terminal as the door's controlling terminal or not: the console
// is never the caller's terminal, and it is there whenever it is not.
TEST(ConsoleChoiceTest, NeverTheCallersTerminalWhateverTheLinesOptions) {
  constexpr DeviceProbe::DeviceId kCallerPty = 700, kSysopPty = 300, kBbsTty = 400;
  enum class Caller { kOnPty, kOnControllingTerminal, kOnSocket };
  struct Form {
    const char* endpoint;
    Caller caller;
  };
  const Form forms[] = {{"stdio", Caller::kOnPty},
                        {"fd:5", Caller::kOnPty},
                        {"/dev/pts/7", Caller::kOnPty},
                        {"/dev/tty", Caller::kOnControllingTerminal},
                        {"tcp:127.0.0.1:2323", Caller::kOnSocket}};
  // Every option set in every order, and one the door does not know.
  std::vector<std::string> suffixes{",bogus"};
  const std::vector<std::string> names{"auto", "cp437", "telnet", "utf8"};
  for (unsigned mask = 0; mask < 1u << names.size(); ++mask) {
    std::vector<std::string> chosen;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (mask & (1u << i)) chosen.push_back(names[i]);
    do {
      std::string suffix;
      for (const std::string& name : chosen) suffix += "," + name;
      suffixes.push_back(suffix);
    } while (std::next_permutation(chosen.begin(), chosen.end()));
  }
  ASSERT_EQ(suffixes.size(), 66u);
  const std::optional<DeviceProbe::DeviceId> controlling[] = {kCallerPty, kBbsTty, std::nullopt};
  const char* consoles[] = {nullptr, "tty", "/dev/pts/3", "/dev/pts/7", "none"};
  int tried = 0;
  for (const Form& form : forms) {
    for (const std::string& suffix : suffixes) {
      for (const auto& tty : controlling) {
        for (const char* console : consoles) {
          for (const bool fromEnvironment : {true, false}) {
            FakeProbe probe;
            probe.terminals = {{"/dev/pts/7", kCallerPty}, {"/dev/pts/3", kSysopPty}};
            if (tty) probe.terminals["/dev/tty"] = *tty;
            probe.devices = {{"/dev/pts/7", kCallerPty}, {"/dev/pts/3", kSysopPty}};
            probe.descriptors = {{0, kCallerPty}, {1, kCallerPty}, {5, kCallerPty}};
            const std::string line = form.endpoint + suffix;
            std::map<std::string, std::string> environment;
            if (fromEnvironment) environment["INKPOST_COM1"] = line;
            if (console) environment["INKPOST_CONSOLE"] = console;
            PlatformSettings settings = ReadPlatformSettings([&](const char* name) -> const char* {
              auto it = environment.find(name);
              return it == environment.end() ? nullptr : it->second.c_str();
            });
            if (!fromEnvironment) ApplyOptions(settings, {line, "", "", ""});

            std::optional<DeviceProbe::DeviceId> callers;
            if (form.caller == Caller::kOnPty) callers = kCallerPty;
            if (form.caller == Caller::kOnControllingTerminal) callers = tty;
            const std::string path = console == nullptr || std::string(console) == "tty"
                                         ? "/dev/tty"
                                         : std::string(console);
            const std::optional<DeviceProbe::DeviceId> terminal =
                std::string(console ? console : "") == "none" ? std::nullopt
                                                              : probe.TerminalAt(path);
            const bool expected = terminal && terminal != callers;

            const std::optional<std::string> got = ChooseConsole(settings, probe);
            const std::string what =
                line + " console " + (console ? console : "unset") +
                (tty == kCallerPty ? ", the line is the controlling terminal" : "") +
                (fromEnvironment ? " (INKPOST_COM1)" : " (--line)");
            EXPECT_EQ(got.value_or("none"), expected ? path : "none") << what;
            if (got && callers) {
              EXPECT_NE(probe.TerminalAt(*got), callers) << what;
            }
            ++tried;
          }
        }
      }
    }
  }
  EXPECT_EQ(tried, 5 * 66 * 3 * 5 * 2);
}

}  // namespace
}  // namespace inkpost::platform
