// Scripted calls through start-up and the main menu on the fake machine: the
// caller's exact bytes and the local screen, cells and attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/menu_call.h"

namespace inkpost::core {
namespace {

std::string StatusLines(const std::string& minutes) {
  return ESC + "[0;37m" + " Main Board Sysop: Night Desk          " + CRLF + ESC + "[0;1;36m" +
         " [" + ESC + "[5;1;37m" + " " + minutes + ESC + "[0;1;31m" + " mins. remaining " + ESC +
         "[0;1;36m" + "]" + CRLF + ESC + "[0;1;35m";
}

const std::string kExpertMenuAnsi = ESC + "[2J" + ESC + "[H" + ESC + "[0;1;36m" +
                                    "      Inkpost  1.0" + CRLF + ESC + "[0;1;37m" + kRule + CRLF +
                                    kRule + CRLF + CRLF + " MAIN MENU" + CRLF + ESC + "[0;1;32m" +
                                    " [ A, E, C, P, X, H, R, S, D, Q, U ]" + CRLF + CRLF +
                                    StatusLines("60") + " Enter your selection => ";

const std::string kFullMenuAnsi =
    ESC + "[2J" + ESC + "[H" + ESC + "[0;1;36m" + "      Inkpost  1.0" + CRLF + ESC + "[0;1;37m" +
    kRule + CRLF + kRule + CRLF + CRLF + " MAIN MENU" + CRLF + ESC + "[0;1;32m" +
    " [A] Add new message           [R] Rebuild output files" + CRLF +
    " [E] Edit/Delete messages      [S] Set ouput Style (Newspaper)" + CRLF +
    " [C] Change conference         [D] Display Ansi/Ascii Files" + CRLF +
    " [P] Page the Sysop            [Q] Exit Inkpost " + CRLF +
    " [X] eXpert on/off             [U] Update colors  " + CRLF + " [H] Help" + CRLF + CRLF +
    StatusLines("60") + " Enter your selection => ";

const std::string kQuitAnsi = ESC + "[2J" + ESC + "[H" + ESC + "[0;1;33m" + CRLF + CRLF +
                              "Returning to Night Owl BBS." + CRLF;

TEST_F(MainMenuTest, AnsiCallerSeesExpertMenuThenFullMenuAfterX) {
  WriteBoard({});
  machine.TypeCaller("x", 1);
  machine.TypeCaller("q", 2);
  ASSERT_EQ(Run(), 0);
  // Start-up clears the caller's screen, then grey before the first menu.
  const std::string expected =
      ESC + "[2J" + ESC + "[H" + ESC + "[0;37m" + kExpertMenuAnsi + kFullMenuAnsi + kQuitAnsi;
  EXPECT_EQ(sent(), expected);
}

TEST_F(MainMenuTest, LocalScreenShowsTheMenuInItsColoursAndKeepsTheStatusRows) {
  WriteBoard({});
  machine.TypeCaller("x", 1);
  // Look at the screen while the full menu waits for its key.
  std::vector<std::string> rows;
  std::vector<platform::Cell> cells;
  std::string statusBefore, statusAtMenu;
  machine.At(0.5,
             [&] { statusBefore = machine.video().RowText(23) + machine.video().RowText(24); });
  machine.At(1.5, [&] {
    for (int r = 0; r < 25; ++r) rows.push_back(machine.video().RowText(r));
    for (int r : {0, 1, 5, 12, 13, 14}) cells.push_back(machine.video().At(r, 1));
    statusAtMenu = machine.video().RowText(23) + machine.video().RowText(24);
    for (int c = 0; c < 80; ++c) EXPECT_EQ(machine.video().At(23, c).attr, 0x70);
    EXPECT_EQ(machine.video().At(13, 3).attr, 0x8F);  // blinking bright white minutes
  });
  machine.TypeCaller("q", 2);
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(rows.size(), 25u);
  const std::vector<std::string> expected = {
      "      Inkpost  1.0",
      kRule,
      kRule,
      "",
      " MAIN MENU",
      " [A] Add new message           [R] Rebuild output files",
      " [E] Edit/Delete messages      [S] Set ouput Style (Newspaper)",
      " [C] Change conference         [D] Display Ansi/Ascii Files",
      " [P] Page the Sysop            [Q] Exit Inkpost ",
      " [X] eXpert on/off             [U] Update colors  ",
      " [H] Help",
      "",
      " Main Board Sysop: Night Desk          ",
      " [ 60 mins. remaining ]",
      " Enter your selection => ",
  };
  for (std::size_t r = 0; r < expected.size(); ++r)
    EXPECT_EQ(rows[r], Field(expected[r], 80)) << "row " << r + 1;
  for (std::size_t r = expected.size(); r < 23; ++r) EXPECT_EQ(rows[r], std::string(80, ' '));
  EXPECT_EQ(cells[0].attr, 0x0B);  // bright cyan title
  EXPECT_EQ(cells[1].attr, 0x0F);  // bright white rule
  EXPECT_EQ(cells[2].attr, 0x0A);  // bright green commands
  EXPECT_EQ(cells[3].attr, 0x07);  // grey conference line
  EXPECT_EQ(cells[4].attr, 0x0B);  // cyan bracket of the time line
  EXPECT_EQ(statusAtMenu, statusBefore);
  EXPECT_NE(statusAtMenu.find("Ann Caller"), std::string::npos);
}

// A step of the local clock at the menu: the call goes on with its time
// left, and the status clock keeps showing the local time of day.
class MenuClockStepTest : public MainMenuTest {
 protected:
  // Starts at 10:00:00, steps the local clock at 40 s, reads the status clock
  // at 90 s, redraws the menu at 100 s and quits.
  void RunWithStep(long long stepSeconds) {
    WriteBoard({});
    machine.At(40, [&, stepSeconds] { machine.clock_.StepLocal(stepSeconds * 1000); });
    machine.At(90, [&] { statusClock = machine.video().RowText(23).substr(74, 5); });
    machine.TypeCaller("x", 100);
    machine.TypeCaller("q", 101);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(sent().find("Expired"), std::string::npos);
    EXPECT_EQ(sent().find("No Response"), std::string::npos);
    EXPECT_NE(sent().find(StatusLines("58")), std::string::npos);
  }
  std::string statusClock;
};

TEST_F(MenuClockStepTest, ForwardStepLeavesTheTimeLeft) {
  RunWithStep(3600);
  EXPECT_EQ(statusClock, "11:01");
}

TEST_F(MenuClockStepTest, BackwardStepKeepsTheStatusClockGoing) {
  RunWithStep(-3600);
  EXPECT_EQ(statusClock, "09:01");
}

TEST_F(MainMenuTest, CallerWithoutGraphicsGetsNoEscapeSequence) {
  WriteBoard({.graphics = "NG"});
  machine.TypeCaller("x", 1);
  std::string title;
  machine.At(1.5, [&] { title = machine.video().RowText(0).substr(0, 18); });
  machine.TypeCaller("q", 2);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(sent().find('\x1b'), std::string::npos);
  const std::string expertMenu = "\f      Inkpost  1.0" + CRLF + kRule + CRLF + kRule + CRLF +
                                 CRLF + " MAIN MENU" + CRLF +
                                 " [ A, E, C, P, X, H, R, S, D, Q, U ]" + CRLF + CRLF +
                                 " Main Board Sysop: Night Desk          " + CRLF +
                                 " [ 60 mins. remaining ]" + CRLF + " Enter your selection => ";
  EXPECT_EQ(sent().substr(0, 1 + expertMenu.size()), "\f" + expertMenu);
  EXPECT_NE(sent().find("[S] Set ouput Style (Newspaper)"), std::string::npos);
  const std::string quit = "\f" + CRLF + CRLF + "Returning to Night Owl BBS." + CRLF;
  EXPECT_EQ(sent().substr(sent().size() - quit.size()), quit);
  EXPECT_EQ(title, "      Inkpost  1.0");  // the local screen shows the same text
}

TEST_F(MainMenuTest, ConferenceNotAvailableFallsBackToConferenceZero) {
  WriteBoard({});
  machine.TypeCaller("c", 1);
  machine.TypeCaller("7\r", 2);
  machine.TypeCaller("q", 10);
  ASSERT_EQ(Run(), 0);
  const std::string change = CRLF + CRLF + "Change to conference # => " + ESC + "[0;1;37m" + "7" +
                             CRLF + CRLF + CRLF + "Conference not available" + CRLF + "\a";
  const std::size_t at = sent().find(change);
  ASSERT_NE(at, std::string::npos) << sent();
  EXPECT_EQ(sent().substr(at + change.size(), kExpertMenuAnsi.size()), kExpertMenuAnsi);
  ASSERT_FALSE(machine.speaker_.sounds.empty());
}

// A named conference whose directory is blank, or holds a control byte,
// would put its files in the root or cut their names short: not available.
TEST_F(MainMenuTest, ConferenceWithoutAUsableDirectoryIsNotAvailable) {
  const std::string kDirectories[] = {std::string(44, ' '), std::string("QUARV.CNF\0", 10),
                                      "MA\tIN", std::string(1, '\x7f')};
  for (const auto& directory : kDirectories) {
    SCOPED_TRACE(::testing::PrintToString(directory));
    machine.line_.sent.clear();
    WriteBoard({.otherConferences = {{5, "Fifth"}}});
    std::string cnf = dir.Read("QUARV.CNF");
    cnf.replace(5 * 161 + 25, 44, Field(directory, 44));
    dir.Write("QUARV.CNF", cnf);
    machine.TypeCaller("c", 1);
    machine.TypeCaller("5\r", 2);
    machine.TypeCaller("q", 10);
    ASSERT_EQ(Run(), 0);
    const std::string refused = "Change to conference # => " + ESC + "[0;1;37m" + "5" + CRLF +
                                CRLF + CRLF + "Conference not available" + CRLF + "\a";
    const std::size_t at = sent().find(refused);
    ASSERT_NE(at, std::string::npos) << sent();
    EXPECT_EQ(sent().substr(at + refused.size(), kExpertMenuAnsi.size()), kExpertMenuAnsi);
  }
}

TEST_F(MainMenuTest, MissingConferenceZeroReturnsToTheBbs) {
  WriteBoard({.conference0 = ""});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(sent(), ESC + "[2J" + ESC + "[H" + ESC + "[0;37m" + CRLF + CRLF +
                        "Conference not available" + CRLF + "\a" + ESC + "[0;1;33m" + CRLF + CRLF +
                        "Returning to Night Owl BBS." + CRLF);
}

}  // namespace
}  // namespace inkpost::core
