#include "setup/board_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "setup/demo_board.h"
#include "support/conference_fixture.h"
#include "support/temp_dir.h"

namespace inkpost::setup {
namespace {

namespace fs = std::filesystem;
using testing::HandLine;
using testing::HandMessage;
using testing::Le16;
using testing::TempDir;

constexpr int kRecord = 161;
constexpr int kName = 0, kDir = 25, kAnsiBulletin = 69, kAnsiNotice = 81, kAsciiBulletin = 93,
              kNoticeWidth = 119, kNext = 141, kCount = 143, kStyle = 145;

// Overwrites bytes of conference n's record, as another program might.
void Poke(const TempDir& board, int conference, int offset, const std::string& bytes) {
  std::string file = board.Read("QUARV.CNF");
  file.replace(conference * kRecord + offset, bytes.size(), bytes);
  board.Write("QUARV.CNF", file);
}

// One message of conference 0 (directory MAIN) with the record's counters to match.
void OneMessage(const TempDir& board, int number) {
  board.Write("MAIN/QUARV.WP", HandMessage(0x3521, 0x4800, number, "Owls", HandLine("Hoot")));
  Poke(board, 0, kCount, Le16(1));
  Poke(board, 0, kNext, Le16(number + 1));
}

// The demo board turned to the PCBoard family: PCBOARD.DAT of 90 lines
// (version, sysop, the users file on line 29, node switch "0" on line 90)
// and an empty users file.
void PcboardBoard(const TempDir& board, const std::string& version, const std::string& users) {
  board.Write("DOOR.CNF", ".\r\nBBS\r\n1\r\n");
  std::string dat;
  for (int line = 1; line <= 90; ++line)
    dat += (line == 1    ? version
            : line == 2  ? std::string("Demo Sysop")
            : line == 29 ? users
            : line == 90 ? std::string("0")
                         : std::string()) +
           "\r\n";
  board.Write("PCBOARD.DAT", dat);
  board.Write(users, "");
}

TEST(BoardCheckTest, TheDemoBoardHasNoFinding) {
  TempDir board;
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  EXPECT_EQ(CheckBoard(board.path()), std::vector<std::string>{});
  // Between calls the BBS's drop file may be gone; messages that agree with
  // their record are no finding either.
  fs::remove(board.File("DOOR.SYS"));
  fs::remove(board.File("KOVBBS.CNF"));  // a BBS of today writes none
  OneMessage(board, 7);
  EXPECT_EQ(CheckBoard(board.path()), std::vector<std::string>{});
  PcboardBoard(board, "PCBoard 14.5", "USERS");
  EXPECT_EQ(CheckBoard(board.path()), std::vector<std::string>{});
}

TEST(BoardCheckTest, EachFaultIsOneLineNamingItsPlace) {
  struct Case {
    const char* fault;
    std::function<void(const TempDir&)> make;
    std::string expected;  // the start of the one finding
  };
  const Case kCases[] = {
      {"no DOOR.CNF", [](const TempDir& b) { fs::remove(b.File("DOOR.CNF")); },
       "DOOR.CNF: not in /"},
      {"DOOR.CNF of two lines", [](const TempDir& b) { b.Write("DOOR.CNF", ".\r\nBBS\r\n"); },
       "DOOR.CNF: needs three lines"},
      {"no drop-file directory",
       [](const TempDir& b) { b.Write("DOOR.CNF", "DROP\r\nBBS\r\n0\r\n"); },
       "DOOR.CNF line 1: the drop-file directory DROP ("},
      {"DOOR.CNF without a drop-file directory",
       [](const TempDir& b) { b.Write("DOOR.CNF", "\r\nBBS\r\n0\r\n"); },
       "DOOR.CNF line 1: blank: no drop-file directory (give the door --drop-dir"},
      {"a read-only message file",
       [](const TempDir& b) {
         OneMessage(b, 1);
         fs::permissions(b.File("MAIN/QUARV.WP"), fs::perms::owner_read | fs::perms::group_read);
       },
       "conference 0 (Main Board): QUARV.WP is not writable (read-only, mode 0440)"},
      {"a read-only QUARV.CNF",
       [](const TempDir& b) { fs::permissions(b.File("QUARV.CNF"), fs::perms::owner_read); },
       "QUARV.CNF: not writable (read-only, mode 0400)"},
      {"a short DOOR.SYS", [](const TempDir& b) { b.Write("DOOR.SYS", "COM0:\r\n2400\r\n"); },
       ".\\DOOR.SYS: damaged"},
      {"a short DOOR32.SYS", [](const TempDir& b) { b.Write("DOOR32.SYS", "2\n-1\n"); },
       ".\\DOOR32.SYS: damaged"},
      {"PCBoard family without PCBOARD.DAT",
       [](const TempDir& b) { b.Write("DOOR.CNF", ".\r\nBBS\r\n1\r\n"); },
       ".\\PCBOARD.DAT: cannot be read"},
      {"PCBOARD.DAT of another version", [](const TempDir& b) { PcboardBoard(b, "12.0", "USERS"); },
       ".\\PCBOARD.DAT: line 1 does not hold \"14\""},
      {"PCBOARD.DAT naming no users file",
       [](const TempDir& b) {
         PcboardBoard(b, "PCBoard 14.5", "USERS");
         fs::remove(b.File("USERS"));
       },
       ".\\PCBOARD.DAT: the users file USERS (line 29) does not exist"},
      {"no QUARV.CNF", [](const TempDir& b) { fs::remove(b.File("QUARV.CNF")); },
       "QUARV.CNF: not in /"},
      {"QUARV.CNF without the BBS record",
       [](const TempDir& b) { fs::resize_file(b.File("QUARV.CNF"), 100 * kRecord); },
       "QUARV.CNF: 16100 bytes, not 101 records"},
      {"conference 0 not set up", [](const TempDir& b) { Poke(b, 0, kName, std::string(25, ' ')); },
       "QUARV.CNF: conference 0 is not set up"},
      {"a missing conference directory", [](const TempDir& b) { fs::remove(b.File("PROG")); },
       "conference 1 (Programming): directory PROG does not exist"},
      {"a blank conference directory",
       [](const TempDir& b) { Poke(b, 2, kDir, std::string(44, ' ')); },
       "conference 2 (Trading Post): no directory"},
      {"a style the door does not build", [](const TempDir& b) { Poke(b, 1, kStyle, Le16(9)); },
       "conference 1 (Programming): --style: 9"},
      {"a notice width the door does not know",
       [](const TempDir& b) { Poke(b, 0, kNoticeWidth, Le16(50)); },
       "conference 0 (Main Board): --notice-width: 50"},
      {"a next message number the door cannot give",
       [](const TempDir& b) { Poke(b, 0, kNext, Le16(-5)); },
       "conference 0 (Main Board): --next-message: -5"},
      {"a bulletin named like the message file",
       [](const TempDir& b) { Poke(b, 0, kAnsiBulletin, "QUARV.WP    "); },
       "conference 0 (Main Board): --ansi-bulletin: \"QUARV.WP\" is a file of the news messages"},
      {"a bulletin name with a directory",
       [](const TempDir& b) { Poke(b, 0, kAnsiBulletin, "..\\NEWS.ANS "); },
       "conference 0 (Main Board): --ansi-bulletin: \"..\\NEWS.ANS\" is not a DOS file name"},
      {"a bulletin that is the drop file",
       [](const TempDir& b) {
         Poke(b, 0, kDir, "." + std::string(43, ' '));
         Poke(b, 0, kAsciiBulletin, "DOOR.SYS    ");
       },
       "conference 0 (Main Board): --ascii-bulletin: \"DOOR.SYS\" is .\\DOOR.SYS, a file the "
       "door reads"},
      {"two files of one name", [](const TempDir& b) { Poke(b, 0, kAnsiNotice, "news.ans    "); },
       "conference 0 (Main Board): two of its files are named NEWS.ANS"},
      {"a message file cut inside a text",
       [](const TempDir& b) {
         OneMessage(b, 1);
         b.Write("MAIN/QUARV.WP", b.Read("MAIN/QUARV.WP").substr(0, 38 + 30));
       },
       "conference 0 (Main Board): QUARV.WP is damaged at byte 0 of 68"},
      {"a message count that is not the file's",
       [](const TempDir& b) {
         OneMessage(b, 1);
         Poke(b, 0, kCount, Le16(3));
       },
       "conference 0 (Main Board): message-count is 3 but QUARV.WP holds 1 message"},
      {"a next message number already given",
       [](const TempDir& b) {
         OneMessage(b, 5);
         Poke(b, 0, kNext, Le16(5));
       },
       "conference 0 (Main Board): next-message is 5 but QUARV.WP already holds message 5"},
      {"a rebuild cut short",
       [](const TempDir& b) {
         b.Write("MAIN/REBUILD.JNL", "inkpost rebuild journal\nput NEWS.ASC REBUILD1.TMP -\nend\n");
       },
       "conference 0 (Main Board): a rebuild was cut short (REBUILD.JNL): inkpost-setup news "
       "rebuild -c 0 finishes it, as the door's next call does"},
      {"two messages of one number",
       [](const TempDir& b) {
         OneMessage(b, 4);
         b.Write("MAIN/QUARV.WP", b.Read("MAIN/QUARV.WP") + b.Read("MAIN/QUARV.WP"));
         Poke(b, 0, kCount, Le16(2));
       },
       "conference 0 (Main Board): two messages are numbered 4"},
  };
  for (const Case& c : kCases) {
    TempDir board;
    ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
    c.make(board);
    const std::vector<std::string> findings = CheckBoard(board.path());
    ASSERT_EQ(findings.size(), 1u) << c.fault << ":\n" << ::testing::PrintToString(findings);
    EXPECT_EQ(findings[0].substr(0, c.expected.size()), c.expected) << c.fault;
  }
}

TEST(BoardCheckTest, TheDropDirectoryOfTheDoorsCommandLine) {
  TempDir board;
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  fs::create_directories(board.File("drop/node1"));
  fs::rename(board.File("DOOR.SYS"), board.File("drop/node1/DOOR.SYS"));
  const struct {
    const char* doorCnf;  // nullptr: no DOOR.CNF
    std::optional<std::string> dropDir;
    std::vector<std::string> findings;
  } kCases[] = {
      {"\r\nBBS\r\n0\r\n", "drop/node1", {}},
      {nullptr, "drop/node1", {}},
      {nullptr, board.File("drop/node1"), {}},
      {"\r\nBBS\r\n0\r\n",
       "drop/node2",
       {"--drop-dir: the drop-file directory " + DosPathOf(board.File("drop/node2")) + " (" +
        board.File("drop/node2") + ") does not exist"}},
      {nullptr,
       std::nullopt,
       {"DOOR.CNF: not in " + board.path() +
        ": without --drop-dir the door ends with \"Could Not Read DOOR.CNF\" (give the door, "
        "and check, --drop-dir DIR; or write DOOR.CNF: the drop-file directory, the BBS name "
        "and 0, a line each)"}},
  };
  // A relative --drop-dir is taken from where the door starts, as the door
  // takes it, not from the board.
  const fs::path started = fs::current_path();
  fs::current_path(board.path());
  for (const auto& c : kCases) {
    if (c.doorCnf) {
      board.Write("DOOR.CNF", c.doorCnf);
    } else {
      fs::remove(board.File("DOOR.CNF"));
    }
    EXPECT_EQ(CheckBoard(board.path(), {c.dropDir, 1, {}, {}}), c.findings)
        << c.dropDir.value_or("-");
  }
  fs::current_path(board.File("drop"));
  const std::vector<std::string> fromElsewhere =
      CheckBoard(board.path(), {"drop/node1", 1, {}, {}});
  ASSERT_EQ(fromElsewhere.size(), 1u);
  EXPECT_NE(fromElsewhere[0].find("drop/drop/node1"), std::string::npos) << fromElsewhere[0];
  fs::current_path(board.path());
  // The node decides which DORINFOn.DEF the door reads.
  board.Write("drop/node1/DORINFO3.DEF", "Night Owl BBS\r\n");
  EXPECT_EQ(CheckBoard(board.path(), {"drop/node1", 1, {}, {}}), std::vector<std::string>{});
  const std::vector<std::string> third = CheckBoard(board.path(), {"drop/node1", 3, {}, {}});
  ASSERT_EQ(third.size(), 1u);
  EXPECT_NE(third[0].find("DORINFO3.DEF: damaged"), std::string::npos) << third[0];
  fs::remove(board.File("drop/node1/DORINFO3.DEF"));
  // The drop file there is read as the door reads it.
  board.Write("drop/node1/DOOR.SYS", "COM1:\r\n");
  const std::vector<std::string> damaged = CheckBoard(board.path(), {"drop/node1", 1, {}, {}});
  ASSERT_EQ(damaged.size(), 1u);
  EXPECT_NE(damaged[0].find("DOOR.SYS: damaged"), std::string::npos) << damaged[0];
  fs::current_path(started);
}

TEST(BoardCheckTest, TheCallLogMustTakeALine) {
  TempDir board;
  ASSERT_TRUE(MakeDemoBoard(board.path(), {}).ok());
  const struct {
    std::string log;
    std::string finding;  // empty: none
  } kCases[] = {
      {"inkpost.log", ""},
      {"none", ""},
      {"logs/inkpost.log", "call log " + board.File("logs/inkpost.log") +
                               ": cannot be appended to (its directory " + board.File("logs") +
                               " does not exist)"},
      {"old.log",
       "call log " + board.File("old.log") + ": cannot be appended to (read-only, mode 0444)"},
  };
  board.Write("old.log", "");
  fs::permissions(board.File("old.log"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (const auto& c : kCases) {
    ::setenv("INKPOST_LOG", c.log.c_str(), 1);
    // Relative names are from the board directory, where the door starts.
    const std::vector<std::string> findings = CheckBoard(board.path());
    ::unsetenv("INKPOST_LOG");
    std::vector<std::string> expected;
    if (!c.finding.empty())
      expected.push_back(c.finding + ": the door logs nothing, and says so as it ends");
    EXPECT_EQ(findings, expected) << c.log;
  }
}

}  // namespace
}  // namespace inkpost::setup
