#include "web/ansi_html.h"

#include <gtest/gtest.h>

#include <string>

namespace inkpost::web {
namespace {

TEST(AnsiToHtml, ColoursAndCharacters) {
  const struct {
    const char* what;
    std::string ansi;
    std::string html;
  } kCases[] = {
      {"bright: ANSI 33 is PC brown, bright is yellow", "\x1b[1;33mNews",
       "<span class=\"f14 b0\">News</span>"},
      {"normal blue: ANSI 34 is PC 1", "\x1b[0;34mA", "<span class=\"f1 b0\">A</span>"},
      {"background: ANSI 44 is PC 1", "\x1b[0;37;44mX", "<span class=\"f7 b1\">X</span>"},
      {"blink keeps the colours", "\x1b[5;31;40mB", "<span class=\"f4 b0 blink\">B</span>"},
      {"reset back to the screen's own colours", "\x1b[1;31mR\x1b[0mD",
       "<span class=\"f12 b0\">R</span>D"},
      {"an empty parameter list resets", "\x1b[1;31mR\x1b[mD", "<span class=\"f12 b0\">R</span>D"},
      {"bright then blink, colours in a second sequence", "\x1b[1m\x1b[5;32;41mS",
       "<span class=\"f10 b4 blink\">S</span>"},
      {"the bulletins' resets end on 0", "\x1b[1;36m\x1b[0;47;0mT\x1b[0;37;0mU", "TU"},
      {"ends of bright and blink", "\x1b[1;5;35ma\x1b[22mb\x1b[25mc",
       "<span class=\"f13 b0 blink\">a</span><span class=\"f5 b0 blink\">b</span>"
       "<span class=\"f5 b0\">c</span>"},
      {"39 and 49: the default colours", "\x1b[32;43mg\x1b[39;49mh",
       "<span class=\"f2 b6\">g</span>h"},
      {"reverse swaps the colours", "\x1b[0;7mV", "<span class=\"f0 b7\">V</span>"},
      {"a blank keeps its background", "\x1b[0;30;47m ", "<span class=\"f0 b7\"> </span>"},
      {"one colour set twice is one run", "\x1b[1;31ma\x1b[0;1;31mb",
       "<span class=\"f12 b0\">ab</span>"},
      {"box glyphs", "\xC9\xCD\xBB\xB3\xC4\xDA", "╔═╗│─┌"},
      {"letters and signs of 128-254", "\x80\x81\xE1\xF8\xFE", "Çüß°■"},
      {"byte 255 is the no-break space",
       "a\xFF"
       "b",
       "a\u00A0b"},
      {"HTML's own characters", "<b>&", "&lt;b&gt;&amp;"},
      {"other sequences are ignored",
       "A\x1b[2JB\x1b[10;5HC\x1b[?25lD\x1b[sE\x1b"
       "7F",
       "ABCDEF"},
      {"a sequence cut off at the end", "a\x1b[1;3", "a"},
      {"CR LF is one line end", "a\r\nb", "a\nb"},
      {"a run stops at the line end", "\x1b[1;31mab\r\ncd",
       "<span class=\"f12 b0\">ab</span>\n<span class=\"f12 b0\">cd</span>"},
      {"a form-feed trailer is a page break, not a glyph", "x\r\n\x0C", "x\n\n"},
      {"the box after a form feed keeps its columns", "\xC9\r\n\x0C\xC9", "╔\n\n╔"},
      {"a form feed ends the line it is on",
       "ab\x0C"
       "cd",
       "ab\n\ncd"},
      {"BEL and BS show nothing",
       "a\x07\x08"
       "b",
       "ab"},
      {"a tab goes to the next eighth column", "ab\tc", "ab      c"},
      {"SUB ends the text",
       "a\x1A"
       "b",
       "a"},
  };
  for (const auto& c : kCases) EXPECT_EQ(AnsiToHtml(c.ansi), c.html) << c.what;
}

TEST(AnsiToHtml, EightyColumnsALine) {
  EXPECT_EQ(AnsiToHtml(std::string(81, 'x')), std::string(80, 'x') + "\nx");
  // Colour sequences take no column.
  EXPECT_EQ(AnsiToHtml("\x1b[1;31m" + std::string(80, 'r') + "\x1b[0mz"),
            "<span class=\"f12 b0\">" + std::string(80, 'r') + "</span>\nz");
}

TEST(AnsiToHtml, AnchorsGoWhereTheirBytesBegin) {
  // Bytes 0-6 the colour, 7-8 "ab", 9-10 the line end, 11 "c".
  EXPECT_EQ(AnsiToHtml("\x1b[1;31mab\r\ncd", {{0, "message-1"}, {11, "message-2"}}),
            "<span id=\"message-1\"></span><span class=\"f12 b0\">ab</span>\n"
            "<span id=\"message-2\"></span><span class=\"f12 b0\">cd</span>");
  // One past the end still has its place.
  EXPECT_EQ(AnsiToHtml("a", {{1, "message-3"}}), "a<span id=\"message-3\"></span>");
}

}  // namespace
}  // namespace inkpost::web
