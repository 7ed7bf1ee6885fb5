#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace inkpost::platform {
namespace {

TEST(Cp437Test, GlyphsOfThePcCharacterSet) {
  struct {
    std::uint8_t byte;
    char32_t glyph;
  } const cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0x1A, U'\u2192'},
      {0x41, U'A'},      {0x7F, U'\u2302'}, {0x82, U'\u00E9'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'},
      {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << int{c.byte};
}

TEST(Cp437Test, EveryUpperHalfGlyphLeadsBackToItsByte) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte) << byte;
  }
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign came later
  EXPECT_EQ(UnicodeToCp437(U'\r'), 0x0D);
}

TEST(Cp437Test, Utf8OfOneTwoThreeAndFourBytes) {
  std::string out;
  AppendUtf8(out, U'A');
  AppendUtf8(out, U'\u00E9');
  AppendUtf8(out, U'\u2591');
  AppendUtf8(out, U'\U0001F600');
  EXPECT_EQ(out, "A\xc3\xa9\xe2\x96\x91\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace inkpost::platform
