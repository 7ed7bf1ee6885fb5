/*
 * Feeds CursorProbe the bytes a terminal sends back and checks what it concludes from the cursor
 * positions in them. Take strips the answers and passes other bytes on as typing, End closes the
 * exchange, and finding, Removal and ScreenRows then give the results.
 */
#include "platform/linux/cursor_probe.h"

#include <gtest/gtest.h>

#include <string>

namespace inkpost::platform {
namespace {

using Finding = CursorProbe::Finding;

TEST(CursorProbeTest, AnswersAreTakenOutAndTheColumnsDecide) {
  // The distance between the first two columns decides: 10 to 11 is one cell, so UTF-8, and 10 to
  // 12 is two, so CP437. Removal goes back and writes that many spaces, or clears from there on
  // when the row changed.
  const struct {
    const char* what;
    std::string from;  // what the terminal sends back
    Finding finding;
    std::string typed;
    std::string removal;
  } kCases[] = {
      {"UTF-8: one column", "\x1b[5;10R\x1b[5;11R", Finding::kUtf8, "", "\x1b[5;10H \x1b[5;10H"},
      {"a cell per byte", "\x1b[5;10R\x1b[5;12R", Finding::kCp437, "", "\x1b[5;10H  \x1b[5;10H"},
      {"keys typed around the answers", "a\x1b[1;1Rb\x1b[x\x1b[1;2Rc", Finding::kUtf8, "ab\x1b[xc",
       "\x1b[1;1H \x1b[1;1H"},
      {"the character wrapped", "\x1b[24;80R\x1b[25;2R", Finding::kCp437, "",
       "\x1b[24;80H\x1b[J\x1b[24;80H"},
      {"one answer only", "\x1b[5;10R", Finding::kNoAnswer, "", ""},
      {"no answer, a key and an escape begun", "q\x1b[5", Finding::kNoAnswer, "q\x1b[5", ""},
      {"bytes after the three answers are typing", "\x1b[2;3R\x1b[2;4R\x1b[25;80R\x1b[9;9R",
       Finding::kUtf8, "\x1b[9;9R", "\x1b[2;3H \x1b[2;3H"},
  };
  for (const auto& c : kCases) {
    // Cuts the input at each position, since an answer may arrive in two reads; the outcome must
    // not depend on the cut.
    for (std::size_t split = 0; split <= c.from.size(); ++split) {
      CursorProbe probe;
      std::string typed;
      probe.Take(std::string_view(c.from).substr(0, split), typed);
      probe.Take(std::string_view(c.from).substr(split), typed);
      probe.End(typed);
      EXPECT_EQ(probe.finding(), c.finding) << c.what << ", split after " << split;
      EXPECT_EQ(typed, c.typed) << c.what << ", split after " << split;
      EXPECT_EQ(probe.Removal(), c.removal) << c.what;
    }
  }
}

TEST(CursorProbeTest, TheThirdAnswerGivesTheScreensRows) {
  CursorProbe probe;
  std::string typed;
  probe.Take("\x1b[5;10R\x1b[5;11R", typed);
  EXPECT_EQ(probe.ScreenRows(), 0);  // not asked yet: not known
  probe.Take("\x1b[43;132R", typed);
  EXPECT_EQ(probe.ScreenRows(), 43);
  EXPECT_EQ(probe.finding(), Finding::kUtf8);
  EXPECT_EQ(typed, "");
}

}  // namespace
}  // namespace inkpost::platform
