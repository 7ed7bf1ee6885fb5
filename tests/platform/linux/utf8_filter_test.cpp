#include "platform/linux/utf8_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace inkpost::platform {
namespace {

std::string Sent(const std::string& cp437) {
  std::string out;
  for (char c : cp437) Utf8Filter::Send(static_cast<std::uint8_t>(c), out);
  return out;
}

TEST(Utf8FilterTest, EveryCp437ByteGoesOutAsItsCharacterAndComesBack) {
  Utf8Filter filter;
  for (int b = 0; b < 256; ++b) {
    const std::string utf8 = Sent(std::string(1, static_cast<char>(b)));
    std::string back;
    for (char c : utf8) filter.Receive(static_cast<std::uint8_t>(c), back);
    // Byte 255, the no-break space, comes back a blank: stored text keeps
    // that byte for blank lines.
    EXPECT_EQ(back, std::string(1, static_cast<char>(b == 0xFF ? ' ' : b))) << b;
  }
  // Worked out from the code page: controls stay controls, the rest its glyph.
  EXPECT_EQ(Sent("\x1b[2J\r\n\x07\x08\x7f"), "\x1b[2J\r\n\x07\x08\x7f");
  EXPECT_EQ(Sent("\xb3\xcd\xc9\xbb\xdb\xb0"), "│═╔╗█░");
  EXPECT_EQ(Sent("caf\x82 \x9c\xe1\xf8\xff"), "café £ß°\u00a0");
}

TEST(Utf8FilterTest, CallerCharactersBecomeCp437WholeOrAQuestionMark) {
  const struct {
    std::string in;
    std::string out;
  } kCases[] = {
      {"café", "caf\x82"},
      {"│═█", "\xb3\xcd\xdb"},
      {"“it’s” – a\u00a0z", "\"it's\" - a z"},  // plain forms, never byte 255
      {"A\x01\x7f\r", "A\x01\x7f\r"},
      {"€ 日 😀 ⌂", "? ? ? ?"},  // no CP437 form (the house is byte 127, a control here)
      {"\xc3"
       "A",
       "A"},  // cut short
      {"\xa9"
       "A",
       "A"},                         // a stray continuation
      {"\xc0\xaf\xe0\x80\xaf", ""},  // overlong forms of "/"
      {"\xed\xa0\x80", ""},          // a surrogate
      {"\xf4\x90\x80\x80", ""},      // past U+10FFFF
      {"\xf8\xff\xfe"
       "B",
       "B"},
      {"\xe2\x94"
       "\xc3\xa9",
       "\x82"},  // a new start ends the one before
  };
  for (const auto& c : kCases) {
    Utf8Filter filter;
    std::string out;
    for (char ch : c.in) filter.Receive(static_cast<std::uint8_t>(ch), out);
    EXPECT_EQ(out, c.out) << ::testing::PrintToString(c.in);
  }
}

}  // namespace
}  // namespace inkpost::platform
