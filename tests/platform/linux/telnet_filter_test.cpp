#include "platform/linux/telnet_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace inkpost::platform {
namespace {

const std::string kIac = "\xff";
constexpr char kSb = '\xfa', kSe = '\xf0';
constexpr char kWill = '\xfb', kWont = '\xfc', kDo = '\xfd', kDont = '\xfe';
constexpr char kBinary = 0, kEcho = 1, kSga = 3, kTtype = 24, kNaws = 31, kLinemode = 34;

std::string Cmd(char verb, char option) { return kIac + verb + option; }

struct Result {
  std::string data;
  std::string replies;
};

Result ReceiveSplit(const std::string& in, std::size_t split) {
  TelnetFilter filter;
  Result r;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(in.data());
  filter.Receive(bytes, split, r.data, r.replies);
  filter.Receive(bytes + split, in.size() - split, r.data, r.replies);
  return r;
}

TEST(TelnetFilterTest, CallerBytesBecomeKeysAndRequestsAreAnsweredOnce) {
  // NAWS 80 x 24: 0x50 is "P" and 0x18 Ctrl-X, keys if they leaked.
  const std::string naws = kIac + kSb + kNaws + std::string("\0P\0\x18", 4) + kIac + kSe;
  const std::string nawsEscaped = kIac + kSb + kNaws + std::string("\0", 1) + kIac + kIac +
                                  std::string("\0\x18", 2) + kIac + kSe;
  const struct {
    std::string in;
    std::string data;
    std::string replies;
  } kCases[] = {
      {"Hello", "Hello", ""},
      {std::string("A\r\0B", 4), "A\rB", ""},
      {"A\r\nB", "A\rB", ""},
      {"\r\r\n\n", "\r\r\n", ""},  // only the byte right after a CR goes
      {"A" + kIac + kIac + "B",
       "A\xff"
       "B",
       ""},
      {naws + "Q", "Q", ""},
      {nawsEscaped + "Q", "Q", ""},
      {kIac + "\xf1" + "A" + kIac + "\xf9" + "B" + kIac + "\xf6", "AB", ""},  // NOP, GA, AYT
      {"\r" + kIac + "\xf1" + "\n", "\r\n", ""},
      // Answers to the door's own requests, agreeing or refusing, need no answer.
      {Cmd(kDo, kEcho) + Cmd(kDo, kSga) + Cmd(kWill, kSga) + Cmd(kDo, kBinary) +
           Cmd(kWill, kBinary),
       "", ""},
      {Cmd(kDont, kEcho) + Cmd(kWont, kBinary), "", ""},
      // Requests of the caller: what is not supported is refused.
      {Cmd(kWill, kLinemode) + "x", "x", Cmd(kDont, kLinemode)},
      {Cmd(kWill, kNaws), "", Cmd(kDont, kNaws)},
      {Cmd(kDo, kTtype), "", Cmd(kWont, kTtype)},
      {Cmd(kWill, kEcho), "", Cmd(kDont, kEcho)},
      {Cmd(kWont, kLinemode) + Cmd(kDont, kTtype), "", ""},  // already off
      // A refusal is said once until the caller takes the request back.
      {Cmd(kWill, kNaws) + Cmd(kWill, kNaws) + Cmd(kDo, kTtype) + Cmd(kDo, kTtype), "",
       Cmd(kDont, kNaws) + Cmd(kWont, kTtype)},
      {Cmd(kWill, kNaws) + Cmd(kWont, kNaws) + Cmd(kWill, kNaws) + Cmd(kWill, kNaws), "",
       Cmd(kDont, kNaws) + Cmd(kDont, kNaws)},
      // Once agreed, a change is acknowledged; a repeat is not.
      {Cmd(kDo, kEcho) + Cmd(kDo, kEcho) + Cmd(kDont, kEcho) + Cmd(kDont, kEcho), "",
       Cmd(kWont, kEcho)},
      {Cmd(kWill, kSga) + Cmd(kWont, kSga) + Cmd(kWill, kSga), "",
       Cmd(kDont, kSga) + Cmd(kDo, kSga)},
  };
  for (const auto& c : kCases) {
    const std::string name = ::testing::PrintToString(c.in);
    for (std::size_t split = 0; split <= c.in.size(); ++split) {
      const Result r = ReceiveSplit(c.in, split);
      EXPECT_EQ(r.data, c.data) << name << " split at " << split;
      EXPECT_EQ(r.replies, c.replies) << name << " split at " << split;
    }
    TelnetFilter oneByOne;
    Result r;
    for (char ch : c.in) {
      const auto b = static_cast<std::uint8_t>(ch);
      oneByOne.Receive(&b, 1, r.data, r.replies);
    }
    EXPECT_EQ(r.data, c.data) << name << " byte by byte";
    EXPECT_EQ(r.replies, c.replies) << name << " byte by byte";
  }
}

TEST(TelnetFilterTest, OpeningAsksForCharacterModeAndSendingDoublesByte255) {
  EXPECT_EQ(TelnetFilter::Opening(), Cmd(kWill, kEcho) + Cmd(kWill, kSga) + Cmd(kWill, kBinary) +
                                         Cmd(kDo, kSga) + Cmd(kDo, kBinary));
  std::string out;
  for (int b : {0x41, 0xFF, 0xFE, 0}) TelnetFilter::Send(static_cast<std::uint8_t>(b), out);
  EXPECT_EQ(out, "A" + kIac + kIac + std::string("\xfe\0", 2));
}

}  // namespace
}  // namespace inkpost::platform
