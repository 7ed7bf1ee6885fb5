#include "platform/utf8_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/cp437.h"

namespace inkpost::platform {
namespace {

// The pieces as text: a character as "U+XXXX", bytes given back as
// "<C0 AF>", one group per piece, so that how a sequence was cut shows.
std::string Pieces(const std::string& in) {
  std::string out;
  const auto note = [&out](const Utf8Decoder::Piece& piece) {
    char text[16];
    if (!out.empty()) out += ' ';
    if (piece.character) {
      std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(piece.codePoint));
      out += text;
      std::string form;
      AppendUtf8(form, piece.codePoint);
      EXPECT_EQ(std::string(piece.bytes.begin(), piece.bytes.end()), form) << text;
      return;
    }
    out += '<';
    for (std::size_t i = 0; i < piece.bytes.size(); ++i) {
      std::snprintf(text, sizeof text, i == 0 ? "%02X" : " %02X", piece.bytes[i]);
      out += text;
    }
    out += '>';
  };
  Utf8Decoder decoder;
  for (const char c : in) decoder.Take(static_cast<std::uint8_t>(c), note);
  decoder.Finish(note);
  EXPECT_EQ(decoder.held(), 0u);
  return out;
}

TEST(Utf8DecoderTest, WellFormedSequencesAreCharactersAndEveryOtherByteIsGivenBack) {
  const struct {
    const char* what;
    std::string in;
    std::string pieces;
  } kCases[] = {
      {"ASCII and controls", "A\x1b\x7f", "U+0041 U+001B U+007F"},
      {"two bytes, first and last", "\xc2\x80\xdf\xbf", "U+0080 U+07FF"},
      {"three bytes", "\xe0\xa0\x80\xe2\x82\xac\xef\xbf\xbf", "U+0800 U+20AC U+FFFF"},
      {"four bytes", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", "U+10000 U+10FFFF"},
      {"the last before the surrogates", "\xed\x9f\xbf", "U+D7FF"},
      {"overlong two-byte slashes", "\xc0\xaf\xc1\xbf", "<C0> <AF> <C1> <BF>"},
      {"overlong three-byte", "\xe0\x80\xaf\xe0\x9f\xbf", "<E0> <80> <AF> <E0> <9F> <BF>"},
      {"overlong four-byte", "\xf0\x8f\xbf\xbf", "<F0> <8F> <BF> <BF>"},
      {"surrogates", "\xed\xa0\x80\xed\xbf\xbf", "<ED> <A0> <80> <ED> <BF> <BF>"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "<F4> <90> <80> <80>"},
      {"leads of no sequence", "\xf5\x80\xf8\xff", "<F5> <80> <F8> <FF>"},
      {"a stray continuation", "a\x82z", "U+0061 <82> U+007A"},
      {"cut short by the end", "\xf0\x9f\x98", "<F0 9F 98>"},
      {"cut short by ASCII",
       "\xe2\x82"
       "A",
       "<E2 82> U+0041"},
      {"cut short by a new start", "\xe2\xc3\xa9", "<E2> U+00E9"},
      {"a four-byte start cut by a whole one", "\xf0\x9f\x98\xf0\x9f\x98\x80",
       "<F0 9F 98> U+1F600"},
      {"a lead cut by a lead of no sequence", "\xc3\xc0", "<C3> <C0>"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Pieces(c.in), c.pieces) << c.what;
}

TEST(Utf8DecoderTest, HoldsASequenceBegunAcrossReads) {
  Utf8Decoder decoder;
  std::string seen;
  const auto note = [&seen](const Utf8Decoder::Piece& piece) {
    seen += piece.character ? "char" : "bytes";
  };
  const std::string emoji = "\xf0\x9f\x98\x80";
  for (std::size_t i = 0; i + 1 < emoji.size(); ++i) {
    decoder.Take(static_cast<std::uint8_t>(emoji[i]), note);
    EXPECT_EQ(decoder.held(), i + 1);
  }
  EXPECT_EQ(seen, "");
  decoder.Take(0x80, note);
  EXPECT_EQ(seen, "char");
  EXPECT_EQ(decoder.held(), 0u);
  decoder.Finish(note);  // nothing held, nothing given
  EXPECT_EQ(seen, "char");
}

}  // namespace
}  // namespace inkpost::platform
