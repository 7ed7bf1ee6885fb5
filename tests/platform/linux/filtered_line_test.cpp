// The line options between a caller's endpoint and the UART, on a scripted line.
#include "platform/linux/filtered_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/fake/fake_machine.h"
#include "platform/linux/line_factory.h"

namespace inkpost::platform {
namespace {

const std::string kOpening = "\xff\xfb\x01\xff\xfb\x03\xff\xfb" + std::string(1, '\0') +
                             "\xff\xfd\x03\xff\xfd" + std::string(1, '\0');

class FilteredLineTest : public ::testing::Test {
 protected:
  FilteredLine Make(LineOptions options) {
    auto line = std::make_unique<FakeLine>();
    fake = line.get();
    return FilteredLine(std::move(line), options);
  }
  std::string Receive(FilteredLine& line, const std::string& arriving, std::size_t size = 64) {
    fake->incoming += arriving;
    std::uint8_t buffer[64];
    const std::size_t n = line.Receive(buffer, size);
    return std::string(reinterpret_cast<char*>(buffer), n);
  }
  void Transmit(FilteredLine& line, const std::string& bytes) {
    for (char c : bytes) {  // as the UART hands them over
      const auto b = static_cast<std::uint8_t>(c);
      ASSERT_EQ(line.Transmit(&b, 1), 1u);
    }
  }
  FakeLine* fake = nullptr;
};

TEST_F(FilteredLineTest, TelnetAndUtf8TogetherGiveTheUartCp437) {
  FilteredLine line = Make({.telnet = true, .utf8 = true});
  EXPECT_TRUE(line.FlushTransmit());
  EXPECT_EQ(fake->sent, kOpening);
  fake->sent.clear();

  // é split between two reads, a refused request in between.
  EXPECT_EQ(Receive(line, "caf\xc3"), "caf");
  EXPECT_EQ(Receive(line, "\xff\xfb\x1f\xa9\r\n"), "\x82\r");
  EXPECT_EQ(fake->sent, "\xff\xfe\x1f");  // DONT NAWS, not through the UTF-8 side
  fake->sent.clear();

  Transmit(line, "\xb3\xff\r\n");
  EXPECT_EQ(fake->sent, "│\u00a0\r\n");  // 0xFF as U+00A0: no byte 255 to double
}

TEST_F(FilteredLineTest, TelnetAloneKeepsTheBytesAndDoublesByte255) {
  FilteredLine line = Make({.telnet = true});
  line.FlushTransmit();
  fake->sent.clear();
  Transmit(line, "\xb3\xff");
  EXPECT_EQ(fake->sent, "\xb3\xff\xff");
  EXPECT_EQ(Receive(line, "\xb3\xff\xff"), "\xb3\xff");
}

TEST_F(FilteredLineTest, NeverHandsTheUartMoreThanItAsksFor) {
  FilteredLine line = Make({.utf8 = true});
  // A read that only begins a character reads on for the rest of it.
  EXPECT_EQ(Receive(line, "é│ab", 1), "\x82");
  EXPECT_EQ(Receive(line, "", 1), "\xb3");
  EXPECT_EQ(Receive(line, "", 4), "ab");
}

// A peer that takes at most a few hundred bytes a write, as a busy pty does.
struct SlowPeer : FakeLine {
  std::size_t Transmit(const std::uint8_t* data, std::size_t size) override {
    return FakeLine::Transmit(data, std::min<std::size_t>(size, 700));
  }
};

// Long output through each filter, handed over in pieces and taken by the
// peer in other pieces: every byte arrives once, in order.
TEST(FilteredLineRunTest, LongOutputReachesASlowPeerWholeAndInOrder) {
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i * 7 % 256);
  for (const bool utf8 : {false, true}) {
    auto owned = std::make_unique<SlowPeer>();
    SlowPeer& peer = *owned;
    FilteredLine line(std::move(owned), {.telnet = true, .utf8 = utf8});
    line.FlushTransmit();
    peer.sent.clear();
    std::string expected;
    for (const char c : bytes) {
      if (utf8)
        expected += Utf8Filter::Encoded(static_cast<std::uint8_t>(c));
      else
        expected += c == '\xff' ? std::string("\xff\xff") : std::string(1, c);
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t taken =
          line.Transmit(data + at, std::min<std::size_t>(bytes.size() - at, 5000));
      if (taken == 0) {
        ASSERT_TRUE(line.FlushTransmit());
      }
      at += taken;
    }
    while (peer.sent.size() < expected.size() && line.FlushTransmit()) {
    }
    EXPECT_EQ(peer.sent, expected) << (utf8 ? "utf8" : "telnet");
  }
}

TEST(FilteredLineStallTest, ACallerWhoSendsRequestsButReadsNothingIsHeldBackThenGone) {
  auto owned = std::make_unique<FakeLine>();
  FakeLine& fake = *owned;
  long long now = 1000;
  FilteredLine line(std::move(owned), {.telnet = true}, [&] { return now; });
  fake.full = true;  // the caller reads nothing
  // WILL NAWS, WONT NAWS: each pair takes the request back, so each is refused anew.
  std::string flood;
  for (int i = 0; i < 4000; ++i) flood += "\xff\xfb\x1f\xff\xfc\x1f";
  fake.incoming = flood;
  std::uint8_t buffer[16];
  for (int i = 0; i < 10000 && line.Receive(buffer, sizeof buffer) == 0 && line.WakeAt() < 0;) {
    ++i;
  }
  const std::size_t left = fake.incoming.size();
  ASSERT_GT(left, 0u) << "the answers waiting reached their limit before the flood was read";
  EXPECT_EQ(line.WakeAt(), now + FilteredLine::kStalledReaderMs);
  EXPECT_EQ(line.Receive(buffer, sizeof buffer), 0u);
  EXPECT_EQ(fake.incoming.size(), left) << "nothing more is read while nothing leaves";

  // Something leaves: the time starts again.
  now += FilteredLine::kStalledReaderMs - 1;
  fake.full = false;
  const std::uint8_t key = 'x';
  line.Transmit(&key, 1);
  fake.full = true;
  fake.incoming += flood;
  while (line.Receive(buffer, sizeof buffer) == 0 && line.WakeAt() < 0) {
  }
  now += FilteredLine::kStalledReaderMs - 1;
  EXPECT_EQ(line.Receive(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(line.Carrier());
  now += 1;
  std::string got;
  for (std::size_t n; (n = line.Receive(buffer, 5)) > 0;)
    got.append(reinterpret_cast<char*>(buffer), n);
  EXPECT_EQ(got, "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(line.Carrier());
  EXPECT_FALSE(line.FlushTransmit());
  EXPECT_EQ(line.WakeAt(), -1);
}

TEST(LineSettingTest, OptionsFollowTheEndpointAfterCommas) {
  const struct {
    const char* setting;
    bool valid;
    std::string endpoint;
    bool telnet;
    bool utf8;
    bool cp437 = false;
    bool ask = false;
  } kCases[] = {
      {"fd:3", true, "fd:3", false, false},
      {"fd:3,telnet,utf8", true, "fd:3", true, true},
      {"stdio,utf8", true, "stdio", false, true},
      {"/dev/ttyUSB0,telnet", true, "/dev/ttyUSB0", true, false},
      {"fd:3,utf8,utf8", true, "fd:3", false, true},
      {"/dev/ttyS0,cp437", true, "/dev/ttyS0", false, false, true},
      {"fd:3,telnet,auto", true, "fd:3", true, false, false, true},
      {"fd:3,binary", false, "", false, false},
      {"fd:3,", false, "", false, false},
      {"fd:3,Telnet", false, "", false, false},
  };
  for (const auto& c : kCases) {
    const std::optional<LineSetting> parsed = ParseLineSetting(c.setting);
    ASSERT_EQ(parsed.has_value(), c.valid) << c.setting;
    if (!parsed) continue;
    EXPECT_EQ(parsed->endpoint, c.endpoint) << c.setting;
    EXPECT_EQ(parsed->options.telnet, c.telnet) << c.setting;
    EXPECT_EQ(parsed->options.utf8, c.utf8) << c.setting;
    EXPECT_EQ(parsed->options.cp437, c.cp437) << c.setting;
    EXPECT_EQ(parsed->options.askTerminal, c.ask) << c.setting;
  }
  EXPECT_EQ(OpenLineEndpoint("stdio,bogus"), nullptr);  // an unknown option: no line
}

}  // namespace
}  // namespace inkpost::platform
