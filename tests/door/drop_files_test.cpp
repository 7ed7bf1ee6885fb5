// The parsers against hand-made files of both BBS families.
#include "door/drop_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes.h"
#include "door/door_exit.h"

namespace inkpost::door {
namespace {

std::string Join(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::vector<std::string> DoorSysLines() {
  return {"COM2:",
          "14400",
          "8",
          "3",
          "N",
          "Y",
          "Y",
          "Y",
          "Y",
          "JOHN CALLER",
          "SPRINGFIELD, IL",
          "217 555-1212",
          "217 555-3434",
          "SECRET  ",
          "110",
          "42",
          "12/31/93",
          "3600",
          "45",
          "GR",
          "23",
          "Y",
          "1,2,3",
          "1",
          "01/01/95",
          "17",
          "Z",
          "5",
          "9",
          "0",
          "9999"};
}

void Put(std::string& record, std::size_t offset, std::string_view text) {
  record.replace(offset, text.size(), text);
}

void PutInt16(std::string& record, std::size_t offset, std::int16_t value) {
  common::PutInt16(reinterpret_cast<std::uint8_t*>(record.data() + offset), value);
}

std::string PcboardSys() {
  std::string r(kPcboardSysRecordSize, ' ');
  Put(r, 4, "-1");
  Put(r, 11, "Y");
  Put(r, 13, "19200");
  Put(r, 18, "14400");
  PutInt16(r, 23, 1234);
  Put(r, 40, "PASSWORD");
  Put(r, 84, "JANE CALLER");
  PutInt16(r, 109, 30);
  Put(r, 125, "2");
  return r;
}

std::string UsersRecord() {
  std::string r(kUsersRecordSize, ' ');
  Put(r, 25, "OAKDALE, CA");
  Put(r, 61, "209-555-0101");
  Put(r, 74, "209-555-0202");
  Put(r, 87, "891231");
  Put(r, 98, "Y");
  r[107] = static_cast<char>(200);
  PutInt16(r, 108, 321);
  r[110] = static_cast<char>(24);
  PutInt16(r, 111, 7);
  PutInt16(r, 113, -2);
  Put(r, 185, "951101");
  return r;
}

std::vector<std::string> PcboardDatLines(const std::string& line90) {
  std::vector<std::string> lines(91, "unused");
  lines[0] = "*** PCBoard Version 14.5 data file ***";
  lines[1] = "SAM SYSOP";
  lines[28] = "C:\\PCB\\MAIN\\USERS";
  lines[89] = line90;
  lines[90] = "7";
  return lines;
}

TEST(DoorConfigParse, ThreeLinesAndNothingMore) {
  DoorState d;
  EXPECT_EQ(ParseDoorConfig("C:\\PCB\r\nThe Test BBS\r\n1\r\n", d), kParsed);
  EXPECT_EQ(d.dropFileDir, "C:\\PCB");
  EXPECT_EQ(d.doorBbsName, "The Test BBS");
  EXPECT_TRUE(d.pcboardMode);
  for (const char* third : {"0", "2", "", "  1.4", "x"}) {
    DoorState other;
    ASSERT_EQ(ParseDoorConfig(std::string("A\r\nB\r\n") + third + "\r\n", other), kParsed);
    EXPECT_EQ(other.pcboardMode, std::string(third) == "  1.4") << third;
  }
  EXPECT_EQ(ParseDoorConfig("C:\\PCB\r\nThe Test BBS\r\n", d), DoorError::kInputPastEnd);
  EXPECT_EQ(ParseDoorConfig("", d), DoorError::kInputPastEnd);
}

TEST(TextLines, LoneLineFeedsAndCtrlZEndTheText) {
  DoorState d;
  ASSERT_EQ(ParseDoorConfig("C:\\PCB\nBBS\n1", d), kParsed);
  EXPECT_EQ(d.doorBbsName, "BBS");
  EXPECT_TRUE(d.pcboardMode);
  EXPECT_EQ(ParseDoorConfig("C:\\PCB\r\nBBS\r\n\x1a"
                            "1\r\n",
                            d),
            DoorError::kInputPastEnd);
  ASSERT_EQ(ParseDoorConfig("A\r\n\r\n1\r\n", d), kParsed);
  EXPECT_EQ(d.doorBbsName, "");  // an empty line is still a line
}

TEST(DoorSysParse, EveryFieldOfTheTable) {
  DoorState d;
  ASSERT_EQ(ParseDoorSys(Join(DoorSysLines()), d), kParsed);
  EXPECT_EQ(d.comPort, 2);
  EXPECT_EQ(d.callerBaud, 14400);
  EXPECT_EQ(d.nodeNumber, 3);
  EXPECT_EQ(d.portBaud, 14400);
  EXPECT_TRUE(d.pageBell);
  EXPECT_EQ(d.fullName, "JOHN CALLER");
  EXPECT_EQ(d.city, "SPRINGFIELD, IL");
  EXPECT_EQ(d.homePhone, "217 555-1212");
  EXPECT_EQ(d.businessPhone, "217 555-3434");
  EXPECT_EQ(d.password, "SECRET");
  EXPECT_EQ(d.securityLevel, 110);
  EXPECT_EQ(d.timesOn, 42);
  EXPECT_EQ(d.lastCallDate, "12/31/93");
  EXPECT_EQ(d.timeLimit, 45);
  EXPECT_TRUE(d.graphicsMode);
  EXPECT_EQ(d.pageLength, 23);
  EXPECT_TRUE(d.callerExpert);
  EXPECT_EQ(d.expirationDate, "01/01/95");
  EXPECT_EQ(d.userRecord, 0);  // not used in this mode
  EXPECT_EQ(d.uploads, 5);
  EXPECT_EQ(d.downloads, 9);
}

TEST(DoorSysParse, QuirksOfSingleLines) {
  const struct {
    int line;
    std::string text;
    std::int16_t DoorState::*shortField;
    std::int32_t DoorState::*longField;
    bool DoorState::*flag;
    long expected;
  } kCases[] = {
      {1, "COM0:", &DoorState::comPort, nullptr, nullptr, 0},
      {1, "COM1:", &DoorState::comPort, nullptr, nullptr, 1},
      {1, "COM", &DoorState::comPort, nullptr, nullptr, 0},
      {1, "COMX:", &DoorState::comPort, nullptr, nullptr, 0},
      {5, "Y", nullptr, &DoorState::portBaud, nullptr, 19200},
      {5, "N", nullptr, &DoorState::portBaud, nullptr, 14400},
      {5, "38400", nullptr, &DoorState::portBaud, nullptr, 38400},
      {5, "y", nullptr, &DoorState::portBaud, nullptr, 0},
      {8, "N", nullptr, nullptr, &DoorState::pageBell, 0},
      {8, "Yes", nullptr, nullptr, &DoorState::pageBell, 1},
      {20, "GR ", nullptr, nullptr, &DoorState::graphicsMode, 0},
      {20, "NG", nullptr, nullptr, &DoorState::graphicsMode, 0},
      {22, "Y ", nullptr, nullptr, &DoorState::callerExpert, 0},
      {22, "N", nullptr, nullptr, &DoorState::callerExpert, 0},
      {19, "  45.5", &DoorState::timeLimit, nullptr, nullptr, 46},
      {19, "44.5", &DoorState::timeLimit, nullptr, nullptr, 44},
      {19, "-3", &DoorState::timeLimit, nullptr, nullptr, -3},
      {19, "", &DoorState::timeLimit, nullptr, nullptr, 0},
      {15, "32767", &DoorState::securityLevel, nullptr, nullptr, 32767},
      {2, "2147483647", nullptr, &DoorState::callerBaud, nullptr, 2147483647},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> lines = DoorSysLines();
    lines[c.line - 1] = c.text;
    DoorState d;
    ASSERT_EQ(ParseDoorSys(Join(lines), d), kParsed) << c.line << " " << c.text;
    const long got = c.shortField ? d.*c.shortField : c.longField ? d.*c.longField : d.*c.flag;
    EXPECT_EQ(got, c.expected) << "line " << c.line << " \"" << c.text << "\"";
  }
}

TEST(DoorSysParse, PasswordLoses0ByteAndBlanksAtTheEnd) {
  std::vector<std::string> lines = DoorSysLines();
  lines[13] = std::string("PW \0", 4);
  DoorState d;
  ASSERT_EQ(ParseDoorSys(Join(lines), d), kParsed);
  EXPECT_EQ(d.password, "PW");
}

TEST(DoorSysParse, DamagedFilesGiveTheirErrorNumber) {
  std::vector<std::string> thirty = DoorSysLines();
  thirty.pop_back();
  std::vector<std::string> tooBig = DoorSysLines();
  tooBig[18] = "32768";
  std::vector<std::string> hugeSpeed = DoorSysLines();
  hugeSpeed[1] = std::string(400, '9');
  std::vector<std::string> roundsOver = DoorSysLines();
  roundsOver[3] = "32767.5";
  const struct {
    std::string name;
    std::string bytes;
    ParseResult result;
  } kCases[] = {
      {"empty", "", DoorError::kInputPastEnd},
      {"thirty lines", Join(thirty), DoorError::kInputPastEnd},
      {"cut inside line 12", Join(DoorSysLines()).substr(0, 70), DoorError::kInputPastEnd},
      {"binary", std::string("\xff\xfe\x00\x01\x1b[2J", 8), DoorError::kInputPastEnd},
      {"minutes over 16 bits", Join(tooBig), DoorError::kOverflow},
      {"400-digit speed", Join(hugeSpeed), DoorError::kOverflow},
      {"node rounds past 16 bits", Join(roundsOver), DoorError::kOverflow},
      {"line feeds only", Join(DoorSysLines(), "\n"), kParsed},
  };
  for (const auto& c : kCases) {
    DoorState d;
    EXPECT_EQ(ParseDoorSys(c.bytes, d), c.result) << c.name;
  }
}

TEST(PcboardSysParse, FieldsOfTheRecord) {
  DoorState d;
  ASSERT_EQ(ParsePcboardSys(PcboardSys() + "extra bytes", d), kParsed);
  EXPECT_TRUE(d.pageBell);
  EXPECT_TRUE(d.graphicsMode);
  EXPECT_EQ(d.portBaud, 19200);
  EXPECT_EQ(d.callerBaud, 14400);
  EXPECT_EQ(d.userRecord, 1234);
  EXPECT_EQ(d.password, "PASSWORD");
  EXPECT_EQ(d.fullName, "JANE CALLER");
  EXPECT_EQ(d.timeLimit, 30);
  EXPECT_EQ(d.comPort, 2);
}

TEST(PcboardSysParse, SwitchesAndPortDigit) {
  const struct {
    std::size_t offset;
    std::string text;
    bool pageBell, graphics;
    int comPort;
    std::int32_t callerBaud;
  } kCases[] = {
      {4, " 0", false, true, 2, 14400},   {4, "-2", false, true, 2, 14400},
      {11, "N", true, false, 2, 14400},   {11, "y", true, false, 2, 14400},
      {125, "0", true, true, 0, 14400},   {125, "A", true, true, 0, 14400},
      {18, "Local", true, true, 0, 2400}, {18, "LOCAL", true, true, 2, 0},
      {18, " 2400", true, true, 2, 2400},
  };
  for (const auto& c : kCases) {
    std::string r = PcboardSys();
    Put(r, c.offset, c.text);
    DoorState d;
    ASSERT_EQ(ParsePcboardSys(r, d), kParsed);
    EXPECT_EQ(d.pageBell, c.pageBell) << c.offset << " " << c.text;
    EXPECT_EQ(d.graphicsMode, c.graphics) << c.offset << " " << c.text;
    EXPECT_EQ(d.comPort, c.comPort) << c.offset << " " << c.text;
    EXPECT_EQ(d.callerBaud, c.callerBaud) << c.offset << " " << c.text;
  }
}

TEST(PcboardSysParse, ShortRecordIsDamaged) {
  DoorState d;
  EXPECT_EQ(ParsePcboardSys(PcboardSys().substr(0, 127), d), DoorError::kInputPastEnd);
  EXPECT_EQ(ParsePcboardSys("", d), DoorError::kInputPastEnd);
}

TEST(UsersRecordParse, FieldsAndDates) {
  DoorState d;
  ASSERT_EQ(ParseUsersRecord(UsersRecord(), d), kParsed);
  EXPECT_EQ(d.city, "OAKDALE, CA");
  EXPECT_EQ(d.businessPhone, "209-555-0101");
  EXPECT_EQ(d.homePhone, "209-555-0202");
  EXPECT_EQ(d.lastCallDate, "12/31/89");
  EXPECT_TRUE(d.callerExpert);
  EXPECT_EQ(d.securityLevel, 200);  // a byte: 0 to 255
  EXPECT_EQ(d.timesOn, 321);
  EXPECT_EQ(d.pageLength, 24);
  EXPECT_EQ(d.uploads, 7);
  EXPECT_EQ(d.downloads, -2);
  EXPECT_EQ(d.expirationDate, "11/01/95");
  EXPECT_EQ(ParseUsersRecord(UsersRecord().substr(0, 399), d), DoorError::kInputPastEnd);
}

TEST(PcboardDatParse, VersionSysopUsersFileAndNode) {
  const struct {
    std::string line90;
    std::int16_t node;
  } kCases[] = {{"0", 0}, {" 0", 7}, {"1", 7}, {"0 ", 7}};
  for (const auto& c : kCases) {
    DoorState d;
    d.nodeNumber = 99;
    ASSERT_EQ(ParsePcboardDat(Join(PcboardDatLines(c.line90)), d), kParsed);
    EXPECT_EQ(d.bbsSysopName, "SAM SYSOP");
    EXPECT_EQ(d.userDataPath, "C:\\PCB\\MAIN\\USERS");
    EXPECT_EQ(d.nodeNumber, c.node) << "line 90 \"" << c.line90 << "\"";
  }
}

TEST(PcboardDatParse, WrongVersionShortAndOversized) {
  std::vector<std::string> lines = PcboardDatLines("0");
  lines[0] = "PCBoard Version 15.0";
  DoorState d;
  EXPECT_EQ(ParsePcboardDat(Join(lines), d), kWrongVersion);
  EXPECT_EQ(ParsePcboardDat("1\r\n4\r\n", d), kWrongVersion);
  lines = PcboardDatLines("0");
  lines.resize(89);
  EXPECT_EQ(ParsePcboardDat(Join(lines), d), DoorError::kInputPastEnd);
  lines = PcboardDatLines("1");
  lines.resize(90);
  EXPECT_EQ(ParsePcboardDat(Join(lines), d), DoorError::kInputPastEnd);
  EXPECT_EQ(ParsePcboardDat(Join(PcboardDatLines("0")).substr(0, 200), d),
            DoorError::kInputPastEnd);
  lines = PcboardDatLines("1");
  lines[90] = "40000";
  EXPECT_EQ(ParsePcboardDat(Join(lines), d), DoorError::kOverflow);
  EXPECT_EQ(ParsePcboardDat("", d), DoorError::kInputPastEnd);
}

TEST(KovbbsCnfParse, FieldsWithTheir0ByteAndShortFiles) {
  std::string r(kKovbbsRecordSize, ' ');
  Put(r, 0, "KIM SYSOP");
  r[15] = '\0';
  Put(r, 232, "C:\\KOV\\NODES");
  DoorState d;
  ASSERT_EQ(ParseKovbbsCnf(r, d), kParsed);
  EXPECT_EQ(d.bbsSysopName, "KIM SYSOP");
  EXPECT_EQ(d.userDataPath, "C:\\KOV\\NODES");

  // A short file leaves the missing bytes 0: only the last one counts as a blank.
  ASSERT_EQ(ParseKovbbsCnf(r.substr(0, 240), d), kParsed);
  EXPECT_EQ(d.userDataPath, std::string("C:\\KOV\\N") + std::string(17, '\0'));
  ASSERT_EQ(ParseKovbbsCnf("", d), kParsed);
  EXPECT_EQ(d.bbsSysopName, std::string(15, '\0'));
}

}  // namespace
}  // namespace inkpost::door

namespace inkpost::door {
namespace {

// DOOR32.SYS as a BBS that hands over its socket writes it (LF only).
const std::vector<std::string> kDoor32Lines = {
    "2", "11", "38400", "Some BBS 3.22a", "7", "Ada Caller", "Ada", "50", "239", "1", "4"};

TEST(Door32SysParse, EveryLine) {
  DoorState d;
  ASSERT_EQ(ParseDoor32Sys(Join(kDoor32Lines, "\n"), d), kParsed);
  EXPECT_EQ(d.comPort, 1);
  EXPECT_EQ(d.callerHandle, 11);
  EXPECT_EQ(d.callerBaud, 38400);
  EXPECT_EQ(d.portBaud, 38400);
  EXPECT_EQ(d.userRecord, 7);
  EXPECT_EQ(d.fullName, "Ada");  // the alias, as the BBS's DOOR.SYS names the caller
  EXPECT_EQ(d.securityLevel, 50);
  EXPECT_EQ(d.timeLimit, 239);
  EXPECT_TRUE(d.graphicsMode);
  EXPECT_EQ(d.nodeNumber, 4);
  EXPECT_EQ(d.password, "");
}

TEST(Door32SysParse, LinesThatChangeTheCall) {
  const struct {
    int line;
    std::string text;
    std::int16_t comPort;
    std::int32_t handle;
    std::string name;
    bool graphics;
  } kCases[] = {
      {1, "0", 0, 11, "Ada", true},   // a local call
      {1, "1", 1, 11, "Ada", true},   // serial
      {2, "-1", 1, -1, "Ada", true},  // no handle: the line is named elsewhere
      {2, "-7", 1, -1, "Ada", true},
      {7, "", 1, 11, "Ada Caller", true},  // no alias: the real name
      {7, "N/A", 1, 11, "Ada Caller", true},
      {10, "0", 1, 11, "Ada", false},  // plain text
      {10, "3", 1, 11, "Ada", true},   // any emulation above plain knows ANSI
  };
  for (const auto& c : kCases) {
    std::vector<std::string> lines = kDoor32Lines;
    lines[c.line - 1] = c.text;
    DoorState d;
    ASSERT_EQ(ParseDoor32Sys(Join(lines), d), kParsed) << c.line << " " << c.text;
    EXPECT_EQ(d.comPort, c.comPort) << c.line << " " << c.text;
    EXPECT_EQ(d.callerHandle, c.handle) << c.line << " " << c.text;
    EXPECT_EQ(d.fullName, c.name) << c.line << " " << c.text;
    EXPECT_EQ(d.graphicsMode, c.graphics) << c.line << " " << c.text;
  }
}

const std::vector<std::string> kDorInfoLines = {"Night Owl BBS",
                                                "KIM",
                                                "SYSOP",
                                                "COM2",
                                                "19200 BAUD,N,8,1",
                                                "0",
                                                "JOHN",
                                                "DOE",
                                                "LEEDS",
                                                "1",
                                                "30",
                                                "45",
                                                "-1"};

TEST(DorInfoParse, EveryLine) {
  DoorState d;
  ASSERT_EQ(ParseDorInfo(Join(kDorInfoLines), d), kParsed);
  EXPECT_EQ(d.dropFileBbsName, "Night Owl BBS");
  EXPECT_EQ(d.dropFileSysopName, "KIM SYSOP");
  EXPECT_EQ(d.comPort, 2);
  EXPECT_EQ(d.callerBaud, 19200);
  EXPECT_EQ(d.portBaud, 19200);
  EXPECT_EQ(d.fullName, "JOHN DOE");
  EXPECT_EQ(d.city, "LEEDS");
  EXPECT_TRUE(d.graphicsMode);
  EXPECT_EQ(d.securityLevel, 30);
  EXPECT_EQ(d.timeLimit, 45);
}

TEST(DorInfoParse, NamesAPortAndAFlagOfToday) {
  const struct {
    int line;
    std::string text;
    std::string sysop;
    std::string caller;
    std::int16_t comPort;
    bool graphics;
  } kCases[] = {
      {2, "N/A", "SYSOP", "JOHN DOE", 2, true},  // a name the BBS does not know
      {4, "COM0", "KIM SYSOP", "JOHN DOE", 0, true},
      {8, "JOHN", "KIM SYSOP", "JOHN", 2, true},  // one name, written twice
      {8, "", "KIM SYSOP", "JOHN", 2, true},
      {10, "0", "KIM SYSOP", "JOHN DOE", 2, false},
      {10, "2", "KIM SYSOP", "JOHN DOE", 2, true},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> lines = kDorInfoLines;
    lines[c.line - 1] = c.text;
    DoorState d;
    ASSERT_EQ(ParseDorInfo(Join(lines), d), kParsed) << c.line << " " << c.text;
    EXPECT_EQ(d.dropFileSysopName, c.sysop) << c.line << " " << c.text;
    EXPECT_EQ(d.fullName, c.caller) << c.line << " " << c.text;
    EXPECT_EQ(d.comPort, c.comPort) << c.line << " " << c.text;
    EXPECT_EQ(d.graphicsMode, c.graphics) << c.line << " " << c.text;
  }
  std::vector<std::string> both = kDorInfoLines;
  both[1] = both[2] = "N/A";
  DoorState d;
  ASSERT_EQ(ParseDorInfo(Join(both), d), kParsed);
  EXPECT_EQ(d.dropFileSysopName, "");
}

TEST(TodaysDropFiles, DamagedFilesGiveTheirErrorNumber) {
  DoorState d;
  EXPECT_EQ(ParseDoor32Sys(Join({"2", "11", "38400"}), d), DoorError::kInputPastEnd);
  EXPECT_EQ(ParseDoor32Sys("", d), DoorError::kInputPastEnd);
  std::vector<std::string> lines = kDoor32Lines;
  lines[8] = "99999";
  EXPECT_EQ(ParseDoor32Sys(Join(lines), d), DoorError::kOverflow);
  lines = kDorInfoLines;
  lines.resize(11);  // no minutes left
  EXPECT_EQ(ParseDorInfo(Join(lines), d), DoorError::kInputPastEnd);
  lines = kDorInfoLines;
  lines[10] = "40000";
  EXPECT_EQ(ParseDorInfo(Join(lines), d), DoorError::kOverflow);
}

TEST(DoorSysParse, TheLongFormNamesTheSysopOnLine35) {
  std::vector<std::string> lines = DoorSysLines();
  DoorState shortForm;
  ASSERT_EQ(ParseDoorSys(Join(lines), shortForm), kParsed);
  EXPECT_EQ(shortForm.dropFileSysopName, "");
  lines.resize(52, "0");
  for (const auto& [text, name] : std::vector<std::pair<std::string, std::string>>{
           {"Night Desk", "Night Desk"}, {"N/A", ""}, {"  ", ""}}) {
    lines[34] = text;
    DoorState d;
    ASSERT_EQ(ParseDoorSys(Join(lines), d), kParsed) << text;
    EXPECT_EQ(d.dropFileSysopName, name) << text;
  }
  lines.resize(51);  // not the long form: line 35 means nothing
  DoorState cut;
  ASSERT_EQ(ParseDoorSys(Join(lines), cut), kParsed);
  EXPECT_EQ(cut.dropFileSysopName, "");
}

// CHAIN.TXT as its published layout has it, 32 lines, CR LF.
const std::vector<std::string> kChainLines = {"7",          "NIGHTOWL",
                                              "Nora Owl",   "",
                                              "33",         "F",
                                              "0.00",       "12/31/26",
                                              "80",         "24",
                                              "60",         "0",
                                              "0",          "1",
                                              "1",          "1830.50",
                                              "C:\\G\\",    "C:\\D\\",
                                              "LOG",        "19200",
                                              "2",          "Owl Haven BBS",
                                              "Nora Sysop", "3600",
                                              "120",        "0",
                                              "0",          "0",
                                              "0",          "8N1",
                                              "19200",      "2"};

TEST(ChainTxtParse, EveryLine) {
  DoorState d;
  ASSERT_EQ(ParseChainTxt(Join(kChainLines), d), kParsed);
  EXPECT_EQ(d.fullName, "NIGHTOWL");
  EXPECT_EQ(d.pageLength, 24);
  EXPECT_EQ(d.securityLevel, 60);
  EXPECT_TRUE(d.graphicsMode);
  EXPECT_EQ(d.comPort, 1);
  EXPECT_EQ(d.timeLimit, 30);  // 1830.5 seconds: the minute begun is not given
  EXPECT_EQ(d.callerBaud, 19200);
  EXPECT_EQ(d.dropFileBbsName, "Owl Haven BBS");
  EXPECT_EQ(d.dropFileSysopName, "Nora Sysop");
  EXPECT_EQ(d.nodeNumber, 2);
}

TEST(ChainTxtParse, LinesThatChangeTheCall) {
  const struct {
    int line;
    std::string text;
    std::string name;
    std::int16_t comPort, timeLimit;
    bool graphics;
  } kCases[] = {
      {2, "", "Nora Owl", 1, 30, true},  // no alias: the real name
      {14, "0", "NIGHTOWL", 1, 30, false},   {15, "0", "NIGHTOWL", 0, 30, true},  // a local call
      {16, "59.99", "NIGHTOWL", 1, 0, true}, {16, "-5", "NIGHTOWL", 1, 0, true},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> lines = kChainLines;
    lines[c.line - 1] = c.text;
    DoorState d;
    ASSERT_EQ(ParseChainTxt(Join(lines), d), kParsed) << c.line << " " << c.text;
    EXPECT_EQ(d.fullName, c.name) << c.line;
    EXPECT_EQ(d.comPort, c.comPort) << c.line;
    EXPECT_EQ(d.timeLimit, c.timeLimit) << c.line;
    EXPECT_EQ(d.graphicsMode, c.graphics) << c.line;
  }
  // Up to the BBS's name the file is needed; after it, what it has.
  std::vector<std::string> lines = kChainLines;
  lines.resize(22);
  DoorState shortFile;
  EXPECT_EQ(ParseChainTxt(Join(lines), shortFile), kParsed);
  EXPECT_EQ(shortFile.dropFileSysopName, "");
  lines.resize(21);
  EXPECT_EQ(ParseChainTxt(Join(lines), shortFile), DoorError::kInputPastEnd);
  lines = kChainLines;
  lines[15] = "9999999";  // more minutes than the field holds
  EXPECT_EQ(ParseChainTxt(Join(lines), shortFile), DoorError::kOverflow);
}

TEST(DropFileKindOf, NamesInAnyLetterCase) {
  EXPECT_EQ(DropFileKindOf("DOOR.SYS"), DropFileKind::kDoorSys);
  EXPECT_EQ(DropFileKindOf("door32.sys"), DropFileKind::kDoor32Sys);
  EXPECT_EQ(DropFileKindOf("DORINFO1.DEF"), DropFileKind::kDorInfo);
  EXPECT_EQ(DropFileKindOf("dorinfo12.def"), DropFileKind::kDorInfo);
  EXPECT_EQ(DropFileKindOf("chain.txt"), DropFileKind::kChainTxt);
  for (const char* other : {"DORINFO.DEF", "DOOR.SY", "CHAIN.TX", "PCBOARD.SYS", ""})
    EXPECT_FALSE(DropFileKindOf(other)) << other;
}

}  // namespace
}  // namespace inkpost::door
