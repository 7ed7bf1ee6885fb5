// What a caller's typing becomes on a line without the utf8 option: the
// terminal may be UTF-8 or code page 437, and the bytes may come in any
// number of reads.
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_machine.h"
#include "platform/linux/filtered_line.h"

namespace inkpost::platform {
namespace {

struct Typed {
  const char* what;
  std::string in;
  std::string stored;
};

// Worked out from the code page's table; each stream ends in Enter, as a line does.
const Typed kStreams[] = {
    {"UTF-8 e acute", "caf\xc3\xa9\r", "caf\x82\r"},
    {"UTF-8 e grave", "\xc3\xa8\r", "\x8a\r"},
    {"UTF-8 i diaeresis", "na\xc3\xafve\r", "na\x8bve\r"},
    {"UTF-8 u diaeresis", "\xc3\xbc\r", "\x81\r"},
    {"the euro sign, which CP437 lacks", "5\xe2\x82\xac\r", "5?\r"},
    {"a four-byte emoji", "a\xf0\x9f\x98\x80z\r", "a?z\r"},
    {"a curly apostrophe, an em dash, a no-break space: their plain forms",
     "don\xe2\x80\x99t \xe2\x80\x94 a\xc2\xa0z\r", "don't - a z\r"},
    {"a CP437 byte alone", "caf\x82\r", "caf\x82\r"},
    {"a CP437 lead byte before Enter", "\xf2\r", "\xf2\r"},
    {"a CP437 pair that is not UTF-8", "\xc9\xcd\r", "\xc9\xcd\r"},
    // Pairs that spell a character CP437 lacks (U+037B, U+013F, U+037C, U+06F0).
    {"a CP437 box top, its pair well-formed UTF-8", "\xc9\xcd\xbb\r", "\xc9\xcd\xbb\r"},
    {"CP437 box corners and blocks", "\xc4\xbf\xcd\xbc\xdb\xb0\r", "\xc4\xbf\xcd\xbc\xdb\xb0\r"},
    {"CP437 shades", "\xb0\xb1\xb2\r", "\xb0\xb1\xb2\r"},
    {"CP437 accents, continuation bytes alone", "\x82\x8a\r", "\x82\x8a\r"},
    {"an overlong two-byte slash", "\xc0\xaf\r", "\xc0\xaf\r"},
    {"an overlong three-byte slash", "\xe0\x80\xaf\r", "\xe0\x80\xaf\r"},
    {"a surrogate", "\xed\xa0\x80\r", "\xed\xa0\x80\r"},
    {"a truncated sequence",
     "\xe2\x94"
     "A\r",
     "\xe2\x94"
     "A\r"},
    {"a sequence cut by another", "\xe2\xc3\xa9\r", "\xe2\x82\r"},
    {"DEL after a two-byte character", "\xc3\xa9\x7f\r", "\x82\x7f\r"},
    {"BS after a three-byte character", "\xe2\x94\x82\x08\r", "\xb3\x08\r"},
    {"BS after a character CP437 lacks", "a\xe2\x82\xac\x08\r", "a?\x08\r"},
};

class TypedLineTest : public ::testing::Test {
 protected:
  FilteredLine Make(LineOptions options = {}) {
    auto line = std::make_unique<FakeLine>();
    fake = line.get();
    return FilteredLine(std::move(line), options);
  }
  // Everything the line gives the UART in reads of at most room bytes, for
  // as long as the caller's bytes last (a read may give nothing, as for a
  // dropped character).
  std::string Drain(FilteredLine& line, std::size_t room) {
    std::string out;
    std::uint8_t buffer[16];
    for (int idle = 0; idle < 2;) {
      const std::size_t n = line.Receive(buffer, room);
      EXPECT_LE(n, room);
      out.append(reinterpret_cast<char*>(buffer), n);
      idle = n == 0 && fake->incoming.empty() ? idle + 1 : 0;
    }
    return out;
  }
  FakeLine* fake = nullptr;
};

TEST_F(TypedLineTest, EachStreamSplitAtEveryByteStoresTheSame) {
  for (const Typed& t : kStreams) {
    for (std::size_t split = 0; split <= t.in.size(); ++split) {
      FilteredLine line = Make();
      fake->incoming = t.in.substr(0, split);
      std::string got = Drain(line, 16);
      fake->incoming += t.in.substr(split);
      got += Drain(line, 16);
      EXPECT_EQ(got, t.stored) << t.what << ", split after " << split;
    }
  }
}

TEST_F(TypedLineTest, NeverHandsTheUartMoreThanItHasRoomFor) {
  for (const Typed& t : kStreams) {
    for (std::size_t room : {1u, 2u, 3u}) {
      FilteredLine line = Make();
      fake->incoming = t.in;
      EXPECT_EQ(Drain(line, room), t.stored) << t.what << ", room " << room;
    }
  }
}

TEST(TypedLineHoldTest, ALeadByteThatNothingFollowsIsCp437Soon) {
  auto owned = std::make_unique<FakeLine>();
  FakeLine& fake = *owned;
  long long now = 1000;
  FilteredLine line(std::move(owned), {}, [&] { return now; });
  fake.incoming = "\xf2";  // a CP437 caller's greater-or-equal sign, at a key prompt
  std::uint8_t buffer[16];
  EXPECT_EQ(line.Receive(buffer, sizeof buffer), 0u);
  EXPECT_EQ(line.WakeAt(), 1000 + FilteredLine::kTypedHoldMs);
  now += FilteredLine::kTypedHoldMs - 1;
  EXPECT_EQ(line.Receive(buffer, sizeof buffer), 0u);
  now += 1;
  ASSERT_EQ(line.Receive(buffer, sizeof buffer), 1u);
  EXPECT_EQ(buffer[0], 0xF2);
  EXPECT_EQ(line.WakeAt(), -1);
}

TEST_F(TypedLineTest, TheCp437OptionTakesEveryByteAsItStands) {
  FilteredLine line = Make({.telnet = true, .cp437 = true});
  fake->incoming = "caf\xc3\xa9\r";
  EXPECT_EQ(Drain(line, 16), "caf\xc3\xa9\r");
}

TEST_F(TypedLineTest, WhatTheDoorSendsIsUnchanged) {
  FilteredLine line = Make();
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (char c : all) {
    const auto b = static_cast<std::uint8_t>(c);
    ASSERT_EQ(line.Transmit(&b, 1), 1u);
  }
  EXPECT_EQ(fake->sent, all);
}

}  // namespace
}  // namespace inkpost::platform
