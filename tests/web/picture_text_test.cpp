/*
 * Feeds text with ANSI escape sequences to PictureText and compares the result byte for byte with
 * the rows expected. Short inputs come from a table, and two very long ones check where the rows
 * stop.
 */
#include "web/picture_text.h"

#include <gtest/gtest.h>

#include <string>

namespace inkpost::web {
namespace {

const std::string kGrey = "\x1b[0;37;40m";  // each row's first colour
const std::string kEnd = "\x1b[0m";

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// In the erase case the cursor stands in column 4 after C; two back puts it on B, and the erase
// clears B and C. In the placed case, row 3 and column 5 give two empty rows, then four spaces
// before X.
TEST(PictureText, TheScreenPlayedAndWrittenAgainAsRows) {
  const struct {
    const char* what;
    std::string ansi;
    std::string text;
  } kCases[] = {
      {"rows of text", "AB\r\nC", kGrey + "AB" + kEnd + "\r\n" + kGrey + "C" + kEnd + "\r\n"},
      {"bright red: PC 12 is ANSI 31 and bold", "\x1b[1;31mR", "\x1b[0;1;31;40mR" + kEnd + "\r\n"},
      {"blink on blue", "\x1b[5;37;44mB", "\x1b[0;5;37;44mB" + kEnd + "\r\n"},
      {"a form feed is a blank row, not a glyph",
       "A\r\n\x0C"
       "B",
       kGrey + "A" + kEnd + "\r\n\r\n" + kGrey + "B" + kEnd + "\r\n"},
      {"the cursor placed", "\x1b[3;5HX", Repeat("\r\n", 2) + kGrey + "    X" + kEnd + "\r\n"},
      {"back, then erase to the line's end", "ABC\x1b[2D\x1b[K", kGrey + "A" + kEnd + "\r\n"},
      {"up stops at the top", "\r\n\x1b[99AZ", kGrey + "Z" + kEnd + "\r\n"},
      {"saved and restored", "\x1b[sAB\x1b[u\x1b[1Cx", kGrey + "Ax" + kEnd + "\r\n"},
      {"nothing drawn", "\x1b[0m\r\n", ""},
      // Cursor moves stop at the last row, as a terminal's do.
      {"down 9999 six times", Repeat("\x1b[9999B", 6) + "x\r\n",
       Repeat("\r\n", kPictureRows - 1) + kGrey + "x" + kEnd + "\r\n"},
  };
  for (const auto& c : kCases) EXPECT_EQ(PictureText(c.ansi), c.text) << c.what;
}

TEST(PictureText, RowsEndAtTheLastRowHoweverLongTheText) {
  // Full rows wrap in the renderer too: no line end between them.
  EXPECT_EQ(PictureText(std::string(80 * 1000, 'x')),
            Repeat(kGrey + std::string(80, 'x') + kEnd, kPictureRows) + "\r\n");
  // Short rows each keep their own line end, unlike the full rows above, and the 1000 given are
  // cut to the same kPictureRows.
  EXPECT_EQ(PictureText(Repeat("y\r\n", 1000)), Repeat(kGrey + "y" + kEnd + "\r\n", kPictureRows));
}

}  // namespace
}  // namespace inkpost::web
