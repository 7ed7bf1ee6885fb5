// DoorStartup from the files of both BBS families, and every way it fails:
// the message on the local screen, the exit status, and no byte to the caller.
#include "door/startup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "door/door_exit.h"
#include "door/drop_files.h"
#include "door/timekeeping.h"
#include "support/door_session_fixture.h"

namespace inkpost::door {
namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> DoorSysLines(const std::string& port, const std::string& node) {
  return {port,       "2400",       "8",       node,       "N",        "Y",    "Y",  "N",
          "Y",        "MAX CALLER", "BRISTOL", "555-1000", "555-2000", "HUSH", "20", "3",
          "02/14/94", "999",        "50",      "GR",       "24",       "N",    "",   "",
          "12/31/99", "1",          "Z",       "0",        "0",        "0",    "0"};
}

void WriteDoorSysFamily(testing::TempDir& dir,
                        const std::string& port = "COM1:", const std::string& node = "0") {
  dir.Write("DOOR.CNF", "C:\\BBS\r\nTest BBS\r\n2\r\n");
  std::string kov(kKovbbsRecordSize, ' ');
  kov.replace(0, 9, "KIM SYSOP");
  kov.replace(232, 8, "C:\\NODES");
  dir.Write("BBS/KOVBBS.CNF", kov);
  dir.Write("BBS/DOOR.SYS", Join(DoorSysLines(port, node)));
}

void PutInt16(std::string& record, std::size_t offset, std::int16_t value) {
  common::PutInt16(reinterpret_cast<std::uint8_t*>(record.data() + offset), value);
}

void WritePcboardFamily(testing::TempDir& dir, bool local = false) {
  dir.Write("DOOR.CNF", "C:\\PCB\r\nTest BBS\r\n1\r\n");
  std::vector<std::string> dat(91, "");
  dat[0] = "PCBoard 14.5";
  dat[1] = "SAM SYSOP";
  dat[28] = "C:\\PCB\\USERS";
  dat[89] = "0";
  dir.Write("PCB/PCBOARD.DAT", Join(dat));
  std::string sys(kPcboardSysRecordSize, ' ');
  sys.replace(11, 1, "N");
  sys.replace(13, 5, "2400 ");
  sys.replace(18, 5, local ? "Local" : "2400 ");
  PutInt16(sys, 23, 2);
  sys.replace(40, 4, "WORD");
  sys.replace(84, 7, "PAT PCB");
  PutInt16(sys, 109, 40);
  sys.replace(125, 1, "1");
  dir.Write("PCB/PCBOARD.SYS", sys);
  std::string users(2 * kUsersRecordSize, ' ');
  users.replace(400 + 25, 5, "LEEDS");
  users.replace(400 + 87, 6, "940301");
  users[400 + 110] = 22;
  users.replace(400 + 185, 6, "960630");
  dir.Write("PCB/USERS", users);
}

constexpr int kStarted = 100;

class StartupTest : public testing::DoorSessionTest {
 protected:
  StartupTest() { machine.clock_.Set({1994, 3, 15, 9, 5, 0}); }

  int Start() {
    return ExitStatus([&] {
      ReadDoorConfig(s, "DOOR.CNF");
      DoorStartup(s);
      throw DoorExit{kStarted};
    });
  }
};

// Runs start-up on a board of its own; the failure tables need one per case.
struct Board {
  testing::TempDir dir;
  platform::FakeMachine machine{dir.path()};
  Session s{machine};

  int Start() {
    try {
      ReadDoorConfig(s, "DOOR.CNF");
      DoorStartup(s);
    } catch (const DoorExit& e) {
      return e.status;
    }
    return kStarted;
  }
  // The message stands on the row, and the cursor is on cursorRow after it.
  ::testing::AssertionResult MessageAt(const std::string& message, int row, int cursorRow) {
    const std::string text = machine.video().RowText(row);
    if (text.find(message) == std::string::npos) {
      return ::testing::AssertionFailure() << "row " << row << " is \"" << text << "\"";
    }
    if (machine.video().cursorRow() != cursorRow) {
      return ::testing::AssertionFailure() << "cursor on row " << machine.video().cursorRow();
    }
    return ::testing::AssertionSuccess();
  }
  std::string Screen() {
    std::string screen;
    for (int row = 0; row < platform::Video::kRows; ++row) {
      screen += machine.video().RowText(row) + "\n";
    }
    return screen;
  }
};

TEST_F(StartupTest, PcboardFamilyFillsTheStateAndOpensThePort) {
  WritePcboardFamily(dir);
  ASSERT_EQ(Start(), kStarted);
  const DoorState& d = s.door;
  EXPECT_EQ(d.dropFileDir, "C:\\PCB");
  EXPECT_EQ(d.doorBbsName, "Test BBS");
  EXPECT_TRUE(d.pcboardMode);
  EXPECT_EQ(d.bbsSysopName, "SAM SYSOP");
  EXPECT_EQ(d.fullName, "PAT PCB");
  EXPECT_EQ(d.password, "WORD");
  EXPECT_EQ(d.timeLimit, 40);
  EXPECT_EQ(d.city, "LEEDS");
  EXPECT_EQ(d.lastCallDate, "03/01/94");
  EXPECT_EQ(d.expirationDate, "06/30/96");
  EXPECT_EQ(s.door.pageLength, 22);
  EXPECT_FALSE(d.localMode);
  EXPECT_TRUE(s.serial.open);
  EXPECT_EQ(d.startTimeText, "09:05");
  EXPECT_EQ(d.callStart, MonotonicSeconds(s));
  EXPECT_EQ(d.expiredText, "\r\n\r\nYour Time Has Expired!\r\n");
  EXPECT_EQ(d.warningText, "\r\nYou Have Less Than 5 Minutes Left!\r\n\r\n");
  EXPECT_TRUE(machine.breakDisabled);
  EXPECT_EQ(sent(), "\x0c");  // the clear screen of a caller without ANSI
  EXPECT_EQ(Row(23).substr(0, 18), " 0 ( 2400) PAT PCB");
  EXPECT_EQ(machine.video().windowBottom(), 22);
  EXPECT_EQ(machine.video().cursorStartLine(), 5);
  EXPECT_EQ(machine.video().cursorEndLine(), 7);
}

TEST_F(StartupTest, PcboardLocalAtOffset18OverridesThePort) {
  WritePcboardFamily(dir, true);
  ASSERT_EQ(Start(), kStarted);
  EXPECT_TRUE(s.door.localMode);
  EXPECT_EQ(s.door.comPort, 0);
  EXPECT_EQ(s.door.callerBaud, 2400);
  EXPECT_FALSE(s.serial.open);
  EXPECT_EQ(Row(23).substr(0, 11), " 0 (Local) ");
  EXPECT_EQ(sent(), "");
}

TEST_F(StartupTest, PcboardWithoutUsersFileGoesOn) {
  WritePcboardFamily(dir);
  std::vector<std::string> dat(91, "");
  dat[0] = "14";
  dat[28] = "C:\\PCB\\NOUSERS";
  dat[89] = "0";
  dir.Write("PCB/PCBOARD.DAT", Join(dat));
  ASSERT_EQ(Start(), kStarted);
  EXPECT_EQ(s.door.city, "");
  EXPECT_EQ(s.door.pageLength, 0);
}

TEST_F(StartupTest, DoorSysNodeNumberNeedsANodeLockFile) {
  const struct {
    const char* lockFile;
    std::int16_t node;
  } kCases[] = {{nullptr, 0}, {"NODES/DUMMYLOK.DAT", 3}, {"NODES/dummy.lok", 3}};
  for (const auto& c : kCases) {
    Board board;
    WriteDoorSysFamily(board.dir, "COM0:", "3");
    if (c.lockFile) board.dir.Write(c.lockFile, "");
    ASSERT_EQ(board.Start(), kStarted);
    EXPECT_EQ(board.s.door.nodeNumber, c.node) << (c.lockFile ? c.lockFile : "no lock file");
    EXPECT_TRUE(board.s.door.localMode);
  }
}

TEST_F(StartupTest, ShortKovbbsCnfLeaves0BytesInThePathSoNoLockFileIsFound) {
  WriteDoorSysFamily(dir, "COM0:", "3");
  std::string kov(240, ' ');
  kov.replace(232, 8, "C:\\NODES");  // the file ends here: the rest of the field is 0
  dir.Write("BBS/KOVBBS.CNF", kov);
  dir.Write("NODES/DUMMYLOK.DAT", "");
  ASSERT_EQ(Start(), kStarted);
  EXPECT_EQ(s.door.userDataPath.substr(0, 8), "C:\\NODES");
  EXPECT_EQ(s.door.nodeNumber, 0);
}

TEST_F(StartupTest, DoorSysFamilyOpensThePortAtItsSpeed) {
  WriteDoorSysFamily(dir, "COM2:");
  ASSERT_EQ(Start(), kStarted);
  EXPECT_EQ(s.door.bbsSysopName, "KIM SYSOP");
  EXPECT_EQ(s.door.userDataPath, "C:\\NODES");
  EXPECT_EQ(s.door.comPort, 2);
  EXPECT_EQ(s.door.portBaud, 2400);
  EXPECT_TRUE(s.serial.open);
  EXPECT_EQ(s.door.pageLength, 24);
  EXPECT_EQ(sent(), "\x1b[2J\x1b[H");  // graphics on: the ANSI clear screen, then home
}

TEST_F(StartupTest, FailuresEndWithTheirMessageOnTheLocalScreenOnly) {
  const struct {
    const char* name;
    std::function<void(testing::TempDir&)> damage;
    std::string message;
    int status;
    double pause;
    int row;
    int cursorRow;
  } kCases[] = {
      {"no DOOR.CNF", [](testing::TempDir& d) { std::remove(d.File("DOOR.CNF").c_str()); },
       "Could Not Read DOOR.CNF", exit_status::kStartupFailed, 5, 2, 2},
      {"no DOOR.SYS", [](testing::TempDir& d) { std::remove(d.File("BBS/DOOR.SYS").c_str()); },
       "Could Not Read DOOR.SYS", exit_status::kStartupFailed, 0, 2, 3},
      {"port 3",
       [](testing::TempDir& d) { d.Write("BBS/DOOR.SYS", Join(DoorSysLines("COM3:", "0"))); },
       "Could Not Initialize Communications Port", exit_status::kStartupFailed, 0, 2, 3},
      {"port 4",
       [](testing::TempDir& d) { d.Write("BBS/DOOR.SYS", Join(DoorSysLines("COM4:", "0"))); },
       "Could Not Initialize Communications Port", exit_status::kStartupFailed, 0, 2, 3},
      {"port speed 14400",
       [](testing::TempDir& d) {
         auto lines = DoorSysLines("COM1:", "0");
         lines[4] = "14400";
         d.Write("BBS/DOOR.SYS", Join(lines));
       },
       "Could Not Initialize Communications Port", exit_status::kStartupFailed, 0, 2, 3},
      {"DOOR.CNF of two lines",
       [](testing::TempDir& d) { d.Write("DOOR.CNF", "C:\\BBS\r\nX\r\n"); },
       "Error in Module KOVDOOR. Error # =  62", exit_status::kDoorError, 5, 2, 4},
      {"DOOR.SYS cut short",
       [](testing::TempDir& d) {
         d.Write("BBS/DOOR.SYS", Join(DoorSysLines("COM1:", "0")).substr(0, 90));
       },
       "Error in Module KOVDOOR. Error # =  62", exit_status::kDoorError, 5, 2, 4},
      {"DOOR.SYS number too large",
       [](testing::TempDir& d) {
         auto lines = DoorSysLines("COM1:", "0");
         lines[18] = "99999";
         d.Write("BBS/DOOR.SYS", Join(lines));
       },
       "Error in Module KOVDOOR. Error # =  6", exit_status::kDoorError, 5, 2, 4},
  };
  for (const auto& c : kCases) {
    Board board;
    WriteDoorSysFamily(board.dir);
    c.damage(board.dir);
    const long long before = board.machine.clock_.millis();
    EXPECT_EQ(board.Start(), c.status) << c.name;
    const std::string screen = board.Screen();
    EXPECT_NE(screen.find(c.message), std::string::npos) << c.name << "\n" << screen;
    EXPECT_TRUE(board.MessageAt(c.message, c.row, c.cursorRow)) << c.name;
    EXPECT_EQ(board.machine.line_.sent, "") << c.name;
    EXPECT_NEAR((board.machine.clock_.millis() - before) / 1000.0, c.pause, 0.1) << c.name;
    EXPECT_EQ(board.machine.video().windowBottom(), 24) << c.name;
  }
}

TEST_F(StartupTest, PcboardFailures) {
  const struct {
    const char* name;
    std::function<void(testing::TempDir&)> damage;
    std::string message;
    int status;
    int row;
    int cursorRow;
  } kCases[] = {
      {"no PCBOARD.DAT",
       [](testing::TempDir& d) { std::remove(d.File("PCB/PCBOARD.DAT").c_str()); },
       "Could Not Read PCBOARD.DAT", exit_status::kStartupFailed, 2, 3},
      {"no PCBOARD.SYS",
       [](testing::TempDir& d) { std::remove(d.File("PCB/PCBOARD.SYS").c_str()); },
       "Could Not Read PCBOARD.SYS", exit_status::kStartupFailed, 2, 3},
      {"version 15", [](testing::TempDir& d) { d.Write("PCB/PCBOARD.DAT", "PCBoard 15.0\r\n"); },
       "Wrong Version Of PCBOARD.DAT!", exit_status::kStartupFailed, 1, 2},
      {"empty PCBOARD.DAT", [](testing::TempDir& d) { d.Write("PCB/PCBOARD.DAT", ""); },
       "Error # =  62", exit_status::kDoorError, 2, 4},
      {"short PCBOARD.SYS", [](testing::TempDir& d) { d.Write("PCB/PCBOARD.SYS", "-1"); },
       "Error # =  62", exit_status::kDoorError, 2, 4},
      {"record number 0",
       [](testing::TempDir& d) {
         std::string sys = d.Read("PCB/PCBOARD.SYS");
         PutInt16(sys, 23, 0);
         d.Write("PCB/PCBOARD.SYS", sys);
       },
       "Error # =  63", exit_status::kDoorError, 2, 4},
      {"record past the users file",
       [](testing::TempDir& d) { d.Write("PCB/USERS", std::string(500, ' ')); }, "Error # =  62",
       exit_status::kDoorError, 2, 4},
  };
  for (const auto& c : kCases) {
    Board board;
    WritePcboardFamily(board.dir);
    c.damage(board.dir);
    EXPECT_EQ(board.Start(), c.status) << c.name;
    const std::string screen = board.Screen();
    EXPECT_NE(screen.find(c.message), std::string::npos) << c.name << "\n" << screen;
    EXPECT_TRUE(board.MessageAt(c.message, c.row, c.cursorRow)) << c.name;
    EXPECT_EQ(board.machine.line_.sent, "") << c.name;
  }
}

}  // namespace
}  // namespace inkpost::door

namespace inkpost::door {
namespace {

TEST(StartupEndingTest, EachStartUpFailureTellsTheSysopItsCauseInOneLine) {
  const struct {
    const char* name;
    std::string port;
    std::string portSpeed;
    bool console;
    std::string ending;
  } kCases[] = {
      {"local call, nobody at the console", "COM0:", "N", false,
       "Local Call Without A Sysop Console: DOOR.SYS names a local call, and INKPOST_CONSOLE is "
       "none or there is no terminal"},
      {"port 3", "COM3:", "N", true,
       "Could Not Initialize Communications Port: COM3: the door opens COM1: and COM2: only"},
      {"speed of no serial port", "COM1:", "14400", true,
       "Could Not Initialize Communications Port: COM1: a serial port cannot be programmed to "
       "14400 bit/s (300 to 115200)"},
  };
  for (const auto& c : kCases) {
    Board board;
    WriteDoorSysFamily(board.dir, c.port);
    auto lines = DoorSysLines(c.port, "0");
    lines[4] = c.portSpeed;
    board.dir.Write("BBS/DOOR.SYS", Join(lines));
    board.machine.hasConsole = c.console;
    EXPECT_EQ(board.Start(), exit_status::kStartupFailed) << c.name;
    EXPECT_EQ(board.machine.endings, std::vector<std::string>{c.ending}) << c.name;
    ASSERT_FALSE(board.machine.journal_.lines.empty()) << c.name;
    EXPECT_NE(board.machine.journal_.lines.back().find("call end: " + c.ending + ", status 1"),
              std::string::npos)
        << board.machine.journal_.lines.back();
  }
}

TEST(StartupEndingTest, TodaysSpeedsOpenThePortAndALocalCallWithAConsoleStarts) {
  for (const char* speed : {"57600", "115200"}) {
    Board board;
    WriteDoorSysFamily(board.dir);
    auto lines = DoorSysLines("COM1:", "0");
    lines[4] = speed;
    board.dir.Write("BBS/DOOR.SYS", Join(lines));
    EXPECT_EQ(board.Start(), kStarted) << speed;
    EXPECT_EQ(board.s.door.portBaud, std::stoi(speed));
    EXPECT_EQ(board.machine.line_.baud, std::stoi(speed));
  }
  Board local;
  WriteDoorSysFamily(local.dir, "COM0:");
  EXPECT_EQ(local.Start(), kStarted);
}

}  // namespace
}  // namespace inkpost::door

namespace inkpost::door {
namespace {

TEST(StartupOptionTest, TheCommandLineNamesTheDropDirectoryAndTheNode) {
  Board board;
  WriteDoorSysFamily(board.dir, "COM1:", "3");  // no node lock file anywhere
  const std::string doorSys = board.dir.Read("BBS/DOOR.SYS");
  board.dir.Write("drop/node3/DOOR.SYS", doorSys);
  board.dir.Write("drop/node3/KOVBBS.CNF", board.dir.Read("BBS/KOVBBS.CNF"));
  std::remove(board.dir.File("BBS/DOOR.SYS").c_str());
  board.s.dropFileDirOption = "drop\\node3";
  board.s.nodeOption = 3;
  EXPECT_EQ(board.Start(), kStarted);
  EXPECT_EQ(board.s.door.dropFileDir, "drop\\node3");
  EXPECT_EQ(board.s.door.nodeNumber, 3);
}

}  // namespace
}  // namespace inkpost::door

namespace inkpost::door {
namespace {

// A drop directory as a BBS of today leaves it: no DOOR.CNF, no KOVBBS.CNF.
struct TodaysBoard : Board {
  TodaysBoard() {
    s.dropFileDirOption = "drop";
    s.nodeOption = 1;
  }
  void Write(const std::string& name, const std::string& bytes, int hoursOld = 0) {
    WriteAt(name, bytes,
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(hoursOld));
  }
  void WriteAt(const std::string& name, const std::string& bytes,
               std::filesystem::file_time_type when) {
    dir.Write("drop/" + name, bytes);
    std::filesystem::last_write_time(dir.File("drop/" + name), when);
  }
};

const std::string kDoor32 = "2\n11\n38400\nSome BBS\n1\nNEW CALLER\nNEW\n50\n239\n1\n1\n";

TEST(TodaysDropFileTest, TheNewestFileIsTheCall) {
  const std::string doorSys = Join(DoorSysLines("COM1:", "1"));  // MAX CALLER, 50 minutes
  for (const bool doorSysOlder : {true, false}) {
    TodaysBoard board;
    board.Write("DOOR.SYS", doorSys, doorSysOlder ? 1 : 0);
    board.Write("door32.sys", kDoor32, doorSysOlder ? 0 : 1);
    ASSERT_EQ(board.Start(), kStarted) << board.Screen();
    EXPECT_EQ(board.s.door.fullName, doorSysOlder ? "NEW" : "MAX CALLER");
    EXPECT_EQ(board.s.door.timeLimit, doorSysOlder ? 239 : 50);
    EXPECT_EQ(board.s.door.password, doorSysOlder ? "" : "HUSH");
    // The call start, then for DOOR32.SYS, which gives none, the page length.
    const std::vector<std::string>& log = board.machine.journal_.lines;
    ASSERT_GE(log.size(), doorSysOlder ? 2u : 1u);
    const std::string& start = log.end()[doorSysOlder ? -2 : -1];
    EXPECT_NE(start.find(doorSysOlder ? ", from door32.sys" : ", from DOOR.SYS"), std::string::npos)
        << start;
  }
  // The option names the file, however old.
  TodaysBoard named;
  named.Write("DOOR.SYS", doorSys);
  named.Write("DOOR32.SYS", kDoor32, 1);
  named.s.dropFileOption = "door32.sys";
  ASSERT_EQ(named.Start(), kStarted);
  EXPECT_EQ(named.s.door.fullName, "NEW");
}

TEST(TodaysDropFileTest, EveryCallHasAPageLengthThatFitsTheScreen) {
  std::vector<std::string> doorSys = DoorSysLines("COM1:", "1");
  doorSys[20] = "25";  // the screen's rows, as some BBSes give it
  const struct {
    const char* file;
    int screenRows;
    std::optional<std::int16_t> option;
    std::int16_t pageLength;
    std::string logged;  // empty: nothing said
  } kCases[] = {
      {"door32.sys",
       0,
       {},
       24,
       "24 (door32.sys gives none, nor the caller's terminal its height: "
       "24 rows)"},
      {"door32.sys",
       40,
       {},
       39,
       "39 (door32.sys gives none; the caller's screen has 40 rows, "
       "less one for the prompt)"},
      {"DOOR.SYS", 0, {}, 25, ""},
      {"DOOR.SYS", 30, {}, 25, ""},
      {"DOOR.SYS",
       25,
       {},
       24,
       "24 (DOOR.SYS line 21 gives the screen's 25 rows, less one for the prompt)"},
      {"DOOR.SYS", 25, 0, 0, "0 (--page-length)"},
      {"door32.sys", 25, 50, 50, "50 (--page-length)"},
  };
  for (const auto& c : kCases) {
    TodaysBoard board;
    board.Write(c.file, std::string(c.file) == "DOOR.SYS" ? Join(doorSys) : kDoor32);
    board.machine.line_.screenRows = c.screenRows;
    board.s.pageLengthOption = c.option;
    ASSERT_EQ(board.Start(), kStarted) << board.Screen();
    EXPECT_EQ(board.s.door.pageLength, c.pageLength) << c.file << " " << c.screenRows;
    const std::string& last = board.machine.journal_.lines.back();
    const std::size_t said = last.find(" page length: ");
    EXPECT_EQ(said == std::string::npos ? "" : last.substr(said + 14), c.logged) << last;
  }
}

// DOOR32.SYS comm type 0 is a local call only when no line is named.
TEST(TodaysDropFileTest, Door32CommTypeZeroOnANamedLineIsTheCallersCall) {
  for (const bool lineGiven : {false, true}) {
    TodaysBoard board;
    board.Write("DOOR32.SYS", "0\n5\n38400\nWWIV\n2\nAda\nADA\n10\n420\n1\n1\n");
    board.machine.lineGiven = lineGiven;
    board.s.timeLeftOption = 7;  // WWIV's line 9 is in seconds
    ASSERT_EQ(board.Start(), kStarted) << board.Screen();
    EXPECT_EQ(board.s.door.localMode, !lineGiven);
    EXPECT_EQ(board.s.door.timeLimit, 7);
  }
}

// A BBS that writes several drop files at once: on the same time to the
// nanosecond, DOOR32.SYS is the call's, then DOOR.SYS, then DORINFOn.DEF.
TEST(TodaysDropFileTest, FilesWrittenAtOneMomentAreTakenInTheirOrder) {
  const std::string doorSys = Join(DoorSysLines("COM1:", "1"));  // MAX CALLER
  const std::string dorInfo =
      "Owl BBS\r\nN/A\r\nN/A\r\nCOM1\r\n57600\r\n0\r\nNIGHT\r\nOWL\r\nTOWN\r\n1\r\n10\r\n20\r\n";
  const struct {
    bool door32, doorSys, dorInfo;
    const char* caller;
  } kCases[] = {
      {true, true, true, "NEW"},
      {true, true, false, "NEW"},
      {false, true, true, "MAX CALLER"},
      {true, false, true, "NEW"},
  };
  const auto moment = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caller);
    TodaysBoard board;
    if (c.door32) board.WriteAt("DOOR32.SYS", kDoor32, moment);
    if (c.doorSys) board.WriteAt("DOOR.SYS", doorSys, moment);
    if (c.dorInfo) board.WriteAt("DORINFO1.DEF", dorInfo, moment);
    ASSERT_EQ(board.Start(), kStarted) << board.Screen();
    EXPECT_EQ(board.s.door.fullName, c.caller);
  }
}

TEST(TodaysDropFileTest, ASecondApartInOneDosStampIsStillNewer) {
  // A DOS stamp counts two seconds at a time: both files fall in one.
  using namespace std::chrono;
  const auto evenSecond = floor<seconds>(system_clock::now()) - seconds(10);
  const auto start = std::chrono::file_clock::from_sys(
      evenSecond - seconds(evenSecond.time_since_epoch().count() % 2));
  TodaysBoard board;
  board.WriteAt("door32.sys", kDoor32, start + milliseconds(200));
  board.WriteAt("DOOR.SYS", Join(DoorSysLines("COM1:", "1")), start + milliseconds(1200));
  ASSERT_EQ(board.Start(), kStarted) << board.Screen();
  EXPECT_EQ(board.s.door.fullName, "MAX CALLER");
}

TEST(TodaysDropFileTest, TheNodesDorInfoAndNoOtherNodes) {
  const std::string dorInfo =
      "Owl BBS\r\nN/A\r\nN/A\r\nCOM1\r\n57600\r\n0\r\nNIGHT\r\nOWL\r\nTOWN\r\n1\r\n10\r\n20\r\n";
  TodaysBoard board;
  board.s.nodeOption = 2;
  board.Write("DORINFO1.DEF", "Other\r\n" + dorInfo.substr(9));
  board.Write("dorinfo2.def", dorInfo, 1);
  ASSERT_EQ(board.Start(), kStarted) << board.Screen();
  EXPECT_EQ(board.s.door.fullName, "NIGHT OWL");
  EXPECT_EQ(board.s.door.doorBbsName, "Owl BBS");
  EXPECT_EQ(board.s.door.bbsSysopName, "Sysop");  // the BBS wrote N/A for both names
  EXPECT_EQ(board.s.door.nodeNumber, 2);

  TodaysBoard none;
  none.Write("DORINFO1.DEF", dorInfo);
  none.s.nodeOption = 3;
  EXPECT_EQ(none.Start(), exit_status::kStartupFailed);
  EXPECT_NE(none.Screen().find("Could Not Read DOOR.SYS"), std::string::npos);
  ASSERT_EQ(none.machine.endings.size(), 1u);
  EXPECT_NE(
      none.machine.endings[0].find("none of DOOR.SYS, DOOR32.SYS, DORINFO3.DEF, CHAIN.TXT in "),
      std::string::npos)
      << none.machine.endings[0];
  EXPECT_NE(none.machine.journal_.lines.back().find(" node 3 call end: Could Not Read DOOR.SYS"),
            std::string::npos)
      << none.machine.journal_.lines.back();
}

TEST(TodaysDropFileTest, TheSysopAndTheBbsAreNamedWithoutTheDoorsFiles) {
  std::vector<std::string> longForm = DoorSysLines("COM1:", "1");
  longForm.resize(52, "0");
  longForm[34] = "Night Desk";
  const struct {
    const char* name;
    std::vector<std::string> doorSys;
    bool kovbbs;
    std::optional<std::string> sysopOption, bbsNameOption;
    std::string sysop, bbs;
  } kCases[] = {
      {"31 lines", DoorSysLines("COM1:", "1"), false, {}, {}, "Sysop", "the BBS"},
      {"52 lines", longForm, false, {}, {}, "Night Desk", "the BBS"},
      {"KOVBBS.CNF there", longForm, true, {}, {}, "KIM SYSOP", "the BBS"},
      {"options", longForm, true, "Ann", "Owl BBS", "Ann", "Owl BBS"},
  };
  for (const auto& c : kCases) {
    TodaysBoard board;
    board.Write("DOOR.SYS", Join(c.doorSys));
    if (c.kovbbs) {
      std::string kov(kKovbbsRecordSize, ' ');
      kov.replace(0, 9, "KIM SYSOP");
      board.Write("KOVBBS.CNF", kov);
    }
    board.s.sysopOption = c.sysopOption;
    board.s.bbsNameOption = c.bbsNameOption;
    ASSERT_EQ(board.Start(), kStarted) << c.name << "\n" << board.Screen();
    EXPECT_EQ(board.s.door.bbsSysopName, c.sysop) << c.name;
    EXPECT_EQ(board.s.door.doorBbsName, c.bbs) << c.name;
  }
  // DOOR.CNF, when there, still names the BBS; the drop directory is the option's.
  TodaysBoard withConfig;
  withConfig.dir.Write("DOOR.CNF", "C:\\ELSEWHERE\r\nDoor BBS\r\n2\r\n");
  withConfig.Write("DOOR.SYS", Join(DoorSysLines("COM1:", "1")));
  ASSERT_EQ(withConfig.Start(), kStarted);
  EXPECT_EQ(withConfig.s.door.doorBbsName, "Door BBS");
}

TEST(TodaysDropFileTest, AHandedOverSocketIsTheLine) {
  TodaysBoard board;
  board.Write("DOOR32.SYS", kDoor32);
  ASSERT_EQ(board.Start(), kStarted);
  EXPECT_EQ(board.machine.offeredLines, std::vector<std::string>{"COM1 fd:11"});
  EXPECT_EQ(board.s.door.comPort, 1);

  // No handle: the line must come from the sysop's settings.
  const std::string noHandle = "2\n-1\n115200\nOwl\n1\nNight Desk\nNightDesk\n100\n546\n1\n1\n";
  TodaysBoard given;
  given.Write("DOOR32.SYS", noHandle);
  ASSERT_EQ(given.Start(), kStarted);
  EXPECT_TRUE(given.machine.offeredLines.empty());
  TodaysBoard missing;
  missing.Write("DOOR32.SYS", noHandle);
  missing.machine.lineGiven = false;
  EXPECT_EQ(missing.Start(), exit_status::kStartupFailed);
  EXPECT_NE(missing.Screen().find("Could Not Initialize Communications Port"), std::string::npos);
  EXPECT_EQ(missing.machine.endings,
            std::vector<std::string>{"Could Not Initialize Communications Port: DOOR32.SYS line 2 "
                                     "is -1 (no handle): --line names the caller's line (stdio, "
                                     "or tcp:HOST:PORT)"});
  EXPECT_EQ(missing.machine.line_.sent, "");
  EXPECT_NE(missing.machine.journal_.lines.back().find(" node 1 call end: "), std::string::npos);
  TodaysBoard node4;
  node4.s.nodeOption = 4;
  node4.Write("DOOR32.SYS", noHandle);
  node4.machine.lineGiven = false;
  EXPECT_EQ(node4.Start(), exit_status::kStartupFailed);
  EXPECT_NE(node4.machine.journal_.lines.back().find(" node 4 call end: "), std::string::npos)
      << node4.machine.journal_.lines.back();
}

}  // namespace
}  // namespace inkpost::door

namespace inkpost::door {
namespace {

TEST(StartupCallerLineTest, ACallerOnAKnownLineHearsOnceThatTheDoorCannotStart) {
  constexpr char kCannotStart[] = "\r\nInkpost cannot start now. The sysop has been told.\r\n";
  // Before the drop file: COM1, where every BBS of today puts its caller.
  TodaysBoard noFile;
  EXPECT_EQ(noFile.Start(), exit_status::kStartupFailed);
  EXPECT_EQ(noFile.machine.toldCaller, std::string("COM1 ") + kCannotStart);
  EXPECT_EQ(noFile.machine.line_.sent, "");
  // After it, the port it names; a damaged file ends through the error handler.
  TodaysBoard port3;
  port3.Write("DOOR.SYS", Join(DoorSysLines("COM3:", "1")));
  EXPECT_EQ(port3.Start(), exit_status::kStartupFailed);
  EXPECT_EQ(port3.machine.toldCaller, std::string("COM3 ") + kCannotStart);
  TodaysBoard damaged;
  damaged.Write("DOOR32.SYS", "2\n11\n");
  EXPECT_EQ(damaged.Start(), exit_status::kDoorError);
  EXPECT_EQ(damaged.machine.toldCaller, std::string("COM1 ") + kCannotStart);
  // A local call has no caller to tell, unless the settings name the line:
  // the BBS that wrote "local" may have its caller there all the same.
  for (const bool lineGiven : {false, true}) {
    TodaysBoard local;
    local.Write("DOOR.SYS", Join(DoorSysLines("COM0:", "1")));
    local.machine.hasConsole = false;
    local.machine.lineGiven = lineGiven;
    EXPECT_EQ(local.Start(), exit_status::kStartupFailed);
    EXPECT_EQ(local.machine.toldCaller, lineGiven ? std::string("COM1 ") + kCannotStart : "");
  }
}

}  // namespace
}  // namespace inkpost::door
