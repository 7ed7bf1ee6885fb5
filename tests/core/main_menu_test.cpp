// Scripted calls through start-up and the main menu on the fake machine: the
// caller's exact bytes and the local screen, cells and attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program.h"
#include "door/door_exit.h"
#include "platform/fake_machine.h"
#include "support/temp_dir.h"

namespace inkpost::core {
namespace {

const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";
const std::string kRule(70, '-');

std::string Field(const std::string& text, std::size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

// A conference record laid out by hand: name, directory, sysop, style.
std::string Record(const std::string& name, const std::string& sysop, int style) {
  std::string r(161, ' ');
  r.replace(0, 25, Field(name, 25));
  r.replace(25, 44, Field("MAIN", 44));
  r.replace(121, 20, Field(sysop, 20));
  for (int offset : {117, 119, 141, 143, 147, 149, 151, 153, 155, 157, 159}) {
    r[offset] = 0;
    r[offset + 1] = 0;
  }
  r[145] = static_cast<char>(style);
  r[146] = 0;
  return r;
}

struct Call {
  std::string port = "COM1:";
  std::string graphics = "GR";
  std::string conference0 = "Main Board";
};

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() : machine(dir.path()), s(machine) {}

  void WriteBoard(const Call& call) {
    dir.Write("DOOR.CNF", "." + CRLF + "Night Owl BBS" + CRLF + "0" + CRLF);
    std::string kovbbs(258, ' ');
    kovbbs.replace(0, 16, Field("Sysop", 16));
    kovbbs.replace(232, 26, Field(".", 26));
    dir.Write("KOVBBS.CNF", kovbbs);
    const std::vector<std::string> lines = {
        call.port,  "2400",       "8",           "1",           "N",        "Y",  "Y",   "Y",
        "Y",        "Ann Caller", "Springfield", "555-0100",    "555-0199", "PW", "110", "7",
        "12/01/93", "3600",       "60",          call.graphics, "23",       "N",  "1",   "1",
        "12/31/99", "1",          "Z",           "0",           "0",        "0",  "9999"};
    std::string doorSys;
    for (const auto& l : lines) doorSys += l + CRLF;
    dir.Write("DOOR.SYS", doorSys);
    std::string cnf;
    for (int n = 0; n < 100; ++n)
      cnf += n == 0 ? Record(call.conference0, "Night Desk", 2) : Record("", "", 0);
    cnf += Field("Night Owl BBS", 161);
    dir.Write("QUARV.CNF", cnf);
  }

  // Runs the door until it ends; gives its exit status.
  int Run() {
    Program p(s);
    try {
      RunDoor(p);
    } catch (const door::DoorExit& e) {
      return e.status;
    }
    return -1;
  }

  std::string sent() const { return machine.line_.sent; }

  testing::TempDir dir;
  platform::FakeMachine machine;
  door::Session s;
};

std::string StatusLines(const std::string& minutes) {
  return ESC + "[0;37m" + " Main Board Sysop: Night Desk          " + CRLF + ESC + "[0;1;36m" +
         " [" + ESC + "[5;1;37m" + " " + minutes + ESC + "[0;1;31m" + " mins. remaining " + ESC +
         "[0;1;36m" + "]" + CRLF + ESC + "[0;1;35m";
}

const std::string kExpertMenuAnsi = ESC + "[2J" + ESC + "[0;1;36m" + "      Inkpost  1.0" + CRLF +
                                    ESC + "[0;1;37m" + kRule + CRLF + kRule + CRLF + CRLF +
                                    " MAIN MENU" + CRLF + ESC + "[0;1;32m" +
                                    " [ A, E, C, P, X, H, R, S, D, Q, U ]" + CRLF + CRLF +
                                    StatusLines("60") + " Enter your selection => ";

const std::string kFullMenuAnsi =
    ESC + "[2J" + ESC + "[0;1;36m" + "      Inkpost  1.0" + CRLF + ESC + "[0;1;37m" + kRule + CRLF +
    kRule + CRLF + CRLF + " MAIN MENU" + CRLF + ESC + "[0;1;32m" +
    " [A] Add new message           [R] Rebuild output files" + CRLF +
    " [E] Edit/Delete messages      [S] Set ouput Style (Newspaper)" + CRLF +
    " [C] Change conference         [D] Display Ansi/Ascii Files" + CRLF +
    " [P] Page the Sysop            [Q] Exit Inkpost " + CRLF +
    " [X] eXpert on/off             [U] Update colors  " + CRLF + " [H] Help" + CRLF + CRLF +
    StatusLines("60") + " Enter your selection => ";

const std::string kQuitAnsi =
    ESC + "[2J" + ESC + "[0;1;33m" + CRLF + CRLF + "Returning to Night Owl BBS." + CRLF;

TEST_F(MainMenuTest, AnsiCallerSeesExpertMenuThenFullMenuAfterX) {
  WriteBoard({});
  machine.TypeCaller("x", 1);
  machine.TypeCaller("q", 2);
  ASSERT_EQ(Run(), 0);
  // Start-up clears the caller's screen, then grey before the first menu.
  const std::string expected =
      ESC + "[2J" + ESC + "[0;37m" + kExpertMenuAnsi + kFullMenuAnsi + kQuitAnsi;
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

TEST_F(MainMenuTest, MissingConferenceZeroReturnsToTheBbs) {
  WriteBoard({.conference0 = ""});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(sent(), ESC + "[2J" + ESC + "[0;37m" + CRLF + CRLF + "Conference not available" + CRLF +
                        "\a" + ESC + "[0;1;33m" + CRLF + CRLF + "Returning to Night Owl BBS." +
                        CRLF);
}

TEST(NoChargeSwitchTest, FoundAnywhereInAnyCase) {
  EXPECT_TRUE(HasNoChargeSwitch("/nc"));
  EXPECT_TRUE(HasNoChargeSwitch("X /NC Y"));
  EXPECT_TRUE(HasNoChargeSwitch("/Nc"));
  EXPECT_FALSE(HasNoChargeSwitch("/N C"));
  EXPECT_FALSE(HasNoChargeSwitch(""));
}

}  // namespace
}  // namespace inkpost::core
