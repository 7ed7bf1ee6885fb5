// The formats of DOOR.CNF, PCBOARD.DAT, KOVBBS.CNF, PCBOARD.SYS, the PCBoard
// users file, DOOR.SYS, DOOR32.SYS, DORINFOn.DEF and CHAIN.TXT. A number is the decimal number at
// the start of its text, rounded half to even; one that does not fit its field is a damaged file
// (overflow), as is a text file with fewer lines than its table.
#include "door/drop_files.h"

#include <limits>
#include <string>

#include "common/bytes.h"
#include "common/text.h"
#include "door/door_exit.h"

namespace inkpost::door {

namespace {

constexpr char kCr = '\r', kLf = '\n', kEndOfText = 26;

// Reads a text file line by line without copying the bytes.
class TextLines {
 public:
  explicit TextLines(std::string_view bytes) : rest_(bytes.substr(0, bytes.find(kEndOfText))) {}

  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find(kLf);
    line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    if (!line.empty() && line.back() == kCr) line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view rest_;
};

// The lines of a table, numbered from 1; a missing one is the end of input.
class NumberedLines {
 public:
  explicit NumberedLines(std::string_view bytes) : lines_(bytes) {}

  // Advances to line n (never backwards); false when the file ends first.
  bool To(int n, std::string_view& line) {
    while (number_ < n) {
      if (!lines_.Next(current_)) return false;
      ++number_;
    }
    line = current_;
    return true;
  }

 private:
  TextLines lines_;
  std::string_view current_;
  int number_ = 0;
};

template <typename T>
bool ValueInto(long long value, T& field) {
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return false;
  field = static_cast<T>(value);
  return true;
}

template <typename T>
bool NumberInto(std::string_view text, T& field) {
  return ValueInto(common::ReadInteger(text), field);
}

std::string_view Bytes(std::string_view record, std::size_t offset, std::size_t length) {
  return record.substr(offset, length);
}

std::int16_t Int16At(std::string_view record, std::size_t offset) {
  return common::GetInt16(reinterpret_cast<const std::uint8_t*>(record.data() + offset));
}

std::uint8_t ByteAt(std::string_view record, std::size_t offset) {
  return static_cast<std::uint8_t>(record[offset]);
}

// Six digits year, month, day become month/day/year.
std::string DateFromYymmdd(std::string_view yymmdd) {
  return std::string(yymmdd.substr(2, 2)) + "/" + std::string(yymmdd.substr(4, 2)) + "/" +
         std::string(yymmdd.substr(0, 2));
}

bool StartsWith(std::string_view text, char c) { return !text.empty() && text.front() == c; }

// The port digit is the 4th character: COM1: and COM1 alike.
std::int16_t PortOf(std::string_view line) {
  constexpr std::size_t kPortDigit = 3;
  if (line.size() > kPortDigit && line[kPortDigit] >= '0' && line[kPortDigit] <= '9') {
    return static_cast<std::int16_t>(line[kPortDigit] - '0');
  }
  return 0;
}

// A name as a BBS of today writes it: blank, or "N/A" for one it does not know.
std::string KnownName(std::string_view text) {
  std::string name = common::TrimTrailingBlanks(text);
  name.erase(0, name.find_first_not_of(' '));
  return name == "N/A" ? std::string() : name;
}

// First and last name; a BBS that keeps one name writes it in both.
std::string BothNames(std::string_view first, std::string_view last) {
  const std::string a = KnownName(first), b = KnownName(last);
  if (a.empty() || b.empty() || a == b) return a.empty() ? b : a;
  return a + " " + b;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

}  // namespace

ParseResult ParseDoorConfig(std::string_view bytes, DoorState& d) {
  NumberedLines lines(bytes);
  std::string_view line;
  if (!lines.To(1, line)) return DoorError::kInputPastEnd;
  d.dropFileDir = line;
  if (!lines.To(2, line)) return DoorError::kInputPastEnd;
  d.doorBbsName = line;
  if (!lines.To(3, line)) return DoorError::kInputPastEnd;
  d.pcboardMode = common::ReadInteger(line) == 1;
  return kParsed;
}

ParseResult ParsePcboardDat(std::string_view bytes, DoorState& d) {
  constexpr int kSysopLine = 2, kUsersFileLine = 29, kNodeSwitchLine = 90, kNodeLine = 91;
  NumberedLines lines(bytes);
  std::string_view line;
  if (!lines.To(1, line)) return DoorError::kInputPastEnd;
  if (line.find("14") == std::string_view::npos) return kWrongVersion;
  if (!lines.To(kSysopLine, line)) return DoorError::kInputPastEnd;
  d.bbsSysopName = line;
  if (!lines.To(kUsersFileLine, line)) return DoorError::kInputPastEnd;
  d.userDataPath = line;
  if (!lines.To(kNodeSwitchLine, line)) return DoorError::kInputPastEnd;
  if (line == "0") {
    d.nodeNumber = 0;
    return kParsed;
  }
  if (!lines.To(kNodeLine, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.nodeNumber)) return DoorError::kOverflow;
  return kParsed;
}

ParseResult ParseKovbbsCnf(std::string_view bytes, DoorState& d) {
  constexpr std::size_t kSysopOffset = 0, kSysopLength = 16, kPathOffset = 232, kPathLength = 26;
  std::string record(bytes.substr(0, kKovbbsRecordSize));
  record.resize(kKovbbsRecordSize, '\0');
  d.bbsSysopName = common::StripTrailing(Bytes(record, kSysopOffset, kSysopLength));
  d.userDataPath = common::StripTrailing(Bytes(record, kPathOffset, kPathLength));
  return kParsed;
}

ParseResult ParsePcboardSys(std::string_view bytes, DoorState& d) {
  constexpr std::size_t kPageBell = 4, kGraphics = 11, kPortBaud = 13, kCallerBaud = 18,
                        kSpeedLength = 5, kUserRecord = 23, kPassword = 40, kPasswordLength = 12,
                        kFullName = 84, kFullNameLength = 25, kTimeLimit = 109, kComPort = 125;
  constexpr std::int32_t kLocalCallerBaud = 2400;
  if (bytes.size() < kPcboardSysRecordSize) return DoorError::kInputPastEnd;
  const std::string_view r = bytes.substr(0, kPcboardSysRecordSize);
  d.pageBell = Bytes(r, kPageBell, 2) == "-1";
  d.graphicsMode = r[kGraphics] == 'Y';
  d.portBaud = static_cast<std::int32_t>(common::ReadInteger(Bytes(r, kPortBaud, kSpeedLength)));
  d.userRecord = Int16At(r, kUserRecord);
  d.password = common::TrimTrailingBlanks(Bytes(r, kPassword, kPasswordLength));
  d.fullName = common::TrimTrailingBlanks(Bytes(r, kFullName, kFullNameLength));
  d.timeLimit = Int16At(r, kTimeLimit);
  const char port = r[kComPort];
  d.comPort = static_cast<std::int16_t>(port >= '0' && port <= '9' ? port - '0' : 0);
  // Read after the port, so that "Local" overrides whatever it names.
  const std::string_view speed = Bytes(r, kCallerBaud, kSpeedLength);
  if (speed == "Local") {
    d.callerBaud = kLocalCallerBaud;
    d.comPort = 0;
  } else {
    d.callerBaud = static_cast<std::int32_t>(common::ReadInteger(speed));
  }
  return kParsed;
}

ParseResult ParseUsersRecord(std::string_view record, DoorState& d) {
  constexpr std::size_t kCity = 25, kCityLength = 24, kBusinessPhone = 61, kHomePhone = 74,
                        kPhoneLength = 13, kLastCall = 87, kDateLength = 6, kExpert = 98,
                        kSecurity = 107, kTimesOn = 108, kPageLength = 110, kUploads = 111,
                        kDownloads = 113, kExpiration = 185;
  if (record.size() < kUsersRecordSize) return DoorError::kInputPastEnd;
  d.city = common::TrimTrailingBlanks(Bytes(record, kCity, kCityLength));
  d.businessPhone = common::TrimTrailingBlanks(Bytes(record, kBusinessPhone, kPhoneLength));
  d.homePhone = common::TrimTrailingBlanks(Bytes(record, kHomePhone, kPhoneLength));
  d.lastCallDate = DateFromYymmdd(Bytes(record, kLastCall, kDateLength));
  d.callerExpert = record[kExpert] == 'Y';
  d.securityLevel = ByteAt(record, kSecurity);
  d.timesOn = Int16At(record, kTimesOn);
  d.pageLength = ByteAt(record, kPageLength);
  d.uploads = Int16At(record, kUploads);
  d.downloads = Int16At(record, kDownloads);
  d.expirationDate = DateFromYymmdd(Bytes(record, kExpiration, kDateLength));
  return kParsed;
}

ParseResult ParseDoorSys(std::string_view bytes, DoorState& d) {
  enum Line {
    kPort = 1,
    kConnectSpeed = 2,
    kNode = 4,
    kPortSpeed = 5,
    kPageBellSwitch = 8,
    kName = 10,
    kCity = 11,
    kHomePhone = 12,
    kBusinessPhone = 13,
    kPassword = 14,
    kSecurity = 15,
    kTimesOn = 16,
    kLastCall = 17,
    kMinutesLeft = 19,
    kGraphics = 20,
    kPageLength = 21,
    kExpert = 22,
    kSubscription = 25,
    kUploads = 28,
    kDownloads = 29,
    kLastLine = 31
  };
  constexpr std::int32_t kLockedPortBaud = 19200;
  NumberedLines lines(bytes);
  std::string_view line;

  if (!lines.To(kPort, line)) return DoorError::kInputPastEnd;
  d.comPort = PortOf(line);
  if (!lines.To(kConnectSpeed, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.callerBaud)) return DoorError::kOverflow;
  if (!lines.To(kNode, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.nodeNumber)) return DoorError::kOverflow;
  if (!lines.To(kPortSpeed, line)) return DoorError::kInputPastEnd;
  if (StartsWith(line, 'N')) {
    d.portBaud = d.callerBaud;
  } else if (StartsWith(line, 'Y')) {
    d.portBaud = kLockedPortBaud;
  } else {
    if (!NumberInto(line, d.portBaud)) return DoorError::kOverflow;
  }
  if (!lines.To(kPageBellSwitch, line)) return DoorError::kInputPastEnd;
  d.pageBell = StartsWith(line, 'Y');

  struct TextLine {
    int number;
    std::string DoorState::*field;
  };
  static constexpr TextLine kTexts[] = {{kName, &DoorState::fullName},
                                        {kCity, &DoorState::city},
                                        {kHomePhone, &DoorState::homePhone},
                                        {kBusinessPhone, &DoorState::businessPhone}};
  for (const TextLine& t : kTexts) {
    if (!lines.To(t.number, line)) return DoorError::kInputPastEnd;
    d.*t.field = line;
  }
  if (!lines.To(kPassword, line)) return DoorError::kInputPastEnd;
  d.password = common::StripTrailing(line);
  if (!lines.To(kSecurity, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.securityLevel)) return DoorError::kOverflow;
  if (!lines.To(kTimesOn, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.timesOn)) return DoorError::kOverflow;
  if (!lines.To(kLastCall, line)) return DoorError::kInputPastEnd;
  d.lastCallDate = line;
  if (!lines.To(kMinutesLeft, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.timeLimit)) return DoorError::kOverflow;
  if (!lines.To(kGraphics, line)) return DoorError::kInputPastEnd;
  d.graphicsMode = line == "GR";
  if (!lines.To(kPageLength, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.pageLength)) return DoorError::kOverflow;
  if (!lines.To(kExpert, line)) return DoorError::kInputPastEnd;
  d.callerExpert = line == "Y";
  if (!lines.To(kSubscription, line)) return DoorError::kInputPastEnd;
  d.expirationDate = line;
  if (!lines.To(kUploads, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.uploads)) return DoorError::kOverflow;
  if (!lines.To(kDownloads, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.downloads)) return DoorError::kOverflow;
  if (!lines.To(kLastLine, line)) return DoorError::kInputPastEnd;
  // Only the long form of the file has the sysop's name there.
  constexpr int kSysopLine = 35, kLongFormLines = 52;
  std::string_view sysop;
  if (lines.To(kSysopLine, sysop)) {
    const std::string name = KnownName(sysop);
    if (lines.To(kLongFormLines, line)) d.dropFileSysopName = name;
  }
  return kParsed;
}

ParseResult ParseDoor32Sys(std::string_view bytes, DoorState& d) {
  enum Line {
    kCommType = 1,
    kHandle = 2,
    kSpeed = 3,
    kUserRecord = 5,
    kRealName = 6,
    kAlias = 7,
    kSecurity = 8,
    kMinutesLeft = 9,
    kEmulation = 10,
    kNode = 11
  };
  constexpr std::int16_t kLocal = 0, kTheLinePort = 1;
  NumberedLines lines(bytes);
  std::string_view line;
  if (!lines.To(kCommType, line)) return DoorError::kInputPastEnd;
  d.comPort = common::ReadInteger(line) == 0 ? kLocal : kTheLinePort;
  if (!lines.To(kHandle, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.callerHandle)) return DoorError::kOverflow;
  if (d.callerHandle < 0) d.callerHandle = -1;
  if (!lines.To(kSpeed, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.callerBaud)) return DoorError::kOverflow;
  d.portBaud = d.callerBaud;
  if (!lines.To(kUserRecord, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.userRecord)) return DoorError::kOverflow;
  if (!lines.To(kRealName, line)) return DoorError::kInputPastEnd;
  const std::string realName = KnownName(line);
  if (!lines.To(kAlias, line)) return DoorError::kInputPastEnd;
  d.fullName = KnownName(line);
  if (d.fullName.empty()) d.fullName = realName;
  if (!lines.To(kSecurity, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.securityLevel)) return DoorError::kOverflow;
  if (!lines.To(kMinutesLeft, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.timeLimit)) return DoorError::kOverflow;
  if (!lines.To(kEmulation, line)) return DoorError::kInputPastEnd;
  d.graphicsMode = common::ReadInteger(line) >= 1;
  if (!lines.To(kNode, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.nodeNumber)) return DoorError::kOverflow;
  return kParsed;
}

ParseResult ParseDorInfo(std::string_view bytes, DoorState& d) {
  enum Line {
    kBbsName = 1,
    kSysopFirst = 2,
    kSysopLast = 3,
    kPort = 4,
    kSpeed = 5,
    kFirstName = 7,
    kLastName = 8,
    kCity = 9,
    kAnsi = 10,
    kSecurity = 11,
    kMinutesLeft = 12
  };
  NumberedLines lines(bytes);
  std::string_view line, first;
  if (!lines.To(kBbsName, line)) return DoorError::kInputPastEnd;
  d.dropFileBbsName = KnownName(line);
  if (!lines.To(kSysopFirst, first) || !lines.To(kSysopLast, line)) return DoorError::kInputPastEnd;
  d.dropFileSysopName = BothNames(first, line);
  if (!lines.To(kPort, line)) return DoorError::kInputPastEnd;
  d.comPort = PortOf(line);
  // "57600" or "57600 BAUD,N,8,1"
  if (!lines.To(kSpeed, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.callerBaud)) return DoorError::kOverflow;
  d.portBaud = d.callerBaud;
  if (!lines.To(kFirstName, first) || !lines.To(kLastName, line)) return DoorError::kInputPastEnd;
  d.fullName = BothNames(first, line);
  if (!lines.To(kCity, line)) return DoorError::kInputPastEnd;
  d.city = line;
  if (!lines.To(kAnsi, line)) return DoorError::kInputPastEnd;
  d.graphicsMode = common::ReadInteger(line) >= 1;
  if (!lines.To(kSecurity, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.securityLevel)) return DoorError::kOverflow;
  if (!lines.To(kMinutesLeft, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.timeLimit)) return DoorError::kOverflow;
  return kParsed;
}

ParseResult ParseChainTxt(std::string_view bytes, DoorState& d) {
  enum Line {
    kAlias = 2,
    kRealName = 3,
    kScreenLines = 10,
    kSecurity = 11,
    kAnsi = 14,
    kRemote = 15,
    kSecondsLeft = 16,
    kSpeed = 20,
    kBbsName = 22,
    kSysop = 23,
    kNode = 32
  };
  constexpr int kSecondsPerMinute = 60;
  constexpr std::int16_t kTheLinePort = 1;
  NumberedLines lines(bytes);
  std::string_view line;
  if (!lines.To(kAlias, line)) return DoorError::kInputPastEnd;
  d.fullName = KnownName(line);
  if (!lines.To(kRealName, line)) return DoorError::kInputPastEnd;
  if (d.fullName.empty()) d.fullName = KnownName(line);
  if (!lines.To(kScreenLines, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.pageLength)) return DoorError::kOverflow;
  if (!lines.To(kSecurity, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.securityLevel)) return DoorError::kOverflow;
  if (!lines.To(kAnsi, line)) return DoorError::kInputPastEnd;
  d.graphicsMode = common::ReadInteger(line) >= 1;
  if (!lines.To(kRemote, line)) return DoorError::kInputPastEnd;
  d.comPort = common::ReadInteger(line) == 0 ? 0 : kTheLinePort;
  // "510.00": whole minutes, the part of one begun not given.
  if (!lines.To(kSecondsLeft, line)) return DoorError::kInputPastEnd;
  const double seconds = common::ReadNumber(line);
  const double minutes = seconds > 0 ? seconds / kSecondsPerMinute : 0;
  if (!(minutes <= std::numeric_limits<std::int16_t>::max()) ||
      !ValueInto(static_cast<long long>(minutes), d.timeLimit))
    return DoorError::kOverflow;
  if (!lines.To(kSpeed, line)) return DoorError::kInputPastEnd;
  if (!NumberInto(line, d.callerBaud)) return DoorError::kOverflow;
  d.portBaud = d.callerBaud;
  if (!lines.To(kBbsName, line)) return DoorError::kInputPastEnd;
  d.dropFileBbsName = KnownName(line);
  if (!lines.To(kSysop, line)) return kParsed;
  d.dropFileSysopName = KnownName(line);
  if (!lines.To(kNode, line)) return kParsed;
  if (!NumberInto(line, d.nodeNumber)) return DoorError::kOverflow;
  return kParsed;
}

std::optional<DropFileKind> DropFileKindOf(std::string_view fileName) {
  constexpr std::string_view kDorInfoStart = "DORINFO", kDorInfoEnd = ".DEF";
  if (EqualsIgnoringCase(fileName, "DOOR.SYS")) return DropFileKind::kDoorSys;
  if (EqualsIgnoringCase(fileName, "DOOR32.SYS")) return DropFileKind::kDoor32Sys;
  if (EqualsIgnoringCase(fileName, "CHAIN.TXT")) return DropFileKind::kChainTxt;
  if (fileName.size() > kDorInfoStart.size() + kDorInfoEnd.size() &&
      EqualsIgnoringCase(fileName.substr(0, kDorInfoStart.size()), kDorInfoStart) &&
      EqualsIgnoringCase(fileName.substr(fileName.size() - kDorInfoEnd.size()), kDorInfoEnd))
    return DropFileKind::kDorInfo;
  return std::nullopt;
}

ParseResult ParseDropFile(DropFileKind kind, std::string_view bytes, DoorState& d) {
  switch (kind) {
    case DropFileKind::kDoor32Sys:
      return ParseDoor32Sys(bytes, d);
    case DropFileKind::kDorInfo:
      return ParseDorInfo(bytes, d);
    case DropFileKind::kChainTxt:
      return ParseChainTxt(bytes, d);
    case DropFileKind::kDoorSys:
      break;
  }
  return ParseDoorSys(bytes, d);
}

bool LocalUnlessLineNamed(DropFileKind kind) {
  return kind == DropFileKind::kDoor32Sys || kind == DropFileKind::kChainTxt;
}

bool GivesPageLength(DropFileKind kind) {
  return kind == DropFileKind::kDoorSys || kind == DropFileKind::kChainTxt;
}

std::string_view PageLengthLine(DropFileKind kind) {
  return kind == DropFileKind::kChainTxt ? "line 10" : "line 21";
}

}  // namespace inkpost::door
