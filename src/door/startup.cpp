// Door start-up: reads DOOR.CNF and the BBS files of the family it names into
// DoorState, opens the serial port and prepares the local screen. A failure
// ends the program with a message on the local screen only: the port is not
// open yet, so the caller sees nothing.
#include "door/startup.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "common/read_fully.h"
#include "common/text.h"
#include "door/call_log.h"
#include "door/colours.h"
#include "door/door_exit.h"
#include "door/drop_files.h"
#include "door/output.h"
#include "door/screen_layout.h"
#include "door/serial.h"
#include "door/status_line.h"
#include "door/timekeeping.h"

namespace inkpost::door {

namespace {

constexpr int kConfigMissingPauseSeconds = 5;
using terminal::kWindowLastRow;
constexpr int kCursorStartLine = 5, kCursorEndLine = 7;
constexpr int kNoParity = 0, kEightDataBits = 8;
// Ports 3 and 4 need an address and an interrupt line that the door never passes.
constexpr int kLastOpenablePort = 2;

using terminal::colour::kYellow;

enum class ReadResult { kRead, kCannotOpen, kReadFailed };

// Reads up to limit bytes of a file, from offset on.
ReadResult ReadBytes(Session& s, const std::string& name, std::size_t limit, std::string& out,
                     platform::Share share = platform::Share::kDenyNone, std::int64_t offset = 0) {
  std::unique_ptr<platform::File> file;
  if (s.machine.files().Open(name, platform::Access::kRead, share, file)) {
    return ReadResult::kCannotOpen;
  }
  s.door.filesRead.push_back(name);
  if (offset && file->Seek(offset)) return ReadResult::kReadFailed;
  if (common::ReadRest(*file, limit, out)) return ReadResult::kReadFailed;
  return ReadResult::kRead;
}

// Reads a file that FileMissing has found; a failure now is a read failure.
std::string ReadOrFail(Session& s, const std::string& name, std::size_t limit) {
  std::string bytes;
  if (ReadBytes(s, name, limit, bytes) != ReadResult::kRead) {
    DoorErrorHandler(s, DoorError::kIoError);
  }
  return bytes;
}

void Check(Session& s, ParseResult result) {
  if (result.kind == ParseResult::Kind::kDamaged) DoorErrorHandler(s, result.error);
}

// The message without its line ends.
std::string OneLine(std::string_view message) {
  std::string line;
  for (char c : message)
    if (c != '\r' && c != '\n') line += c;
  return line;
}

// detail: what Linux said and what to change, for the sysop's standard error.
[[noreturn]] void StartupFailed(Session& s, std::string_view message, std::string_view detail) {
  NoteEnding(s, OneLine(message) + (detail.empty() ? "" : ": ") + std::string(detail));
  terminal::LocalWrite(s, message);
  TellCallerCannotStart(s);
  EndProgram(s, exit_status::kStartupFailed);
}

// The host file and the settings that name it.
std::string CannotOpen(Session& s, const std::string& name) {
  const std::string where = s.dropFileDirOption ? "--drop-dir" : "DOOR.CNF line 1";
  return s.machine.files().HostNameOf(name) + " cannot be opened (the drop directory is " + where +
         ")";
}

std::string InDropDir(const Session& s, std::string_view name) {
  return s.door.dropFileDir + "\\" + std::string(name);
}

// The name of a file without its directory.
std::string_view BaseName(std::string_view name) {
  const std::size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// The host file's own name, in the letter case the BBS wrote it.
std::string HostBaseName(Session& s, const std::string& name) {
  return std::string(BaseName(s.machine.files().HostNameOf(name)));
}

void LogCallStart(Session& s) {
  const DoorState& d = s.door;
  std::string line = d.localMode
                         ? std::string("local")
                         : "COM" + std::to_string(d.comPort) + ": at " + std::to_string(d.portBaud);
  const platform::LineEndpoint* endpoint =
      d.localMode ? nullptr : s.machine.line(s.serial.portIndex);
  // The device behind the port: a COM1: that is the host's console is seen at once.
  const std::string where =
      endpoint && !endpoint->Where().empty() ? ", on " + std::string(endpoint->Where()) : "";
  LogEvent(s, "call start: " + d.fullName + ", " + std::to_string(d.timeLimit) + " minutes left, " +
                  line + ", from " + HostBaseName(s, d.dropFileName) + where);
  if (endpoint && !endpoint->TerminalFinding().empty()) {
    LogEvent(s, "caller's terminal: " + std::string(endpoint->TerminalFinding()));
  }
}

struct DropFile {
  std::string name;
  DropFileKind kind;
};

// DORINFOn.DEF with the node's number; a single node's is DORINFO1.DEF.
std::string DorInfoName(const Session& s) {
  const int node = s.nodeOption && *s.nodeOption > 0 ? *s.nodeOption : 1;
  return "DORINFO" + std::to_string(node) + ".DEF";
}

// The file the option names, else the newest of the node's drop files: a
// file an earlier call left on the node is never the call's.
std::optional<DropFile> ChooseDropFile(Session& s) {
  if (s.dropFileOption) {
    const std::string& option = *s.dropFileOption;
    const std::string name = BaseName(option) == option ? InDropDir(s, option) : option;
    const std::optional<DropFileKind> kind = DropFileKindOf(BaseName(option));
    if (!kind) {
      StartupFailed(s, "\r\n\r\nCould Not Read DOOR.SYS\r\n",
                    "--drop-file " + std::string(BaseName(option)) +
                        " is none of DOOR.SYS, DOOR32.SYS, DORINFOn.DEF, CHAIN.TXT");
    }
    if (terminal::FileMissing(s, name) != 0) return std::nullopt;
    return DropFile{name, *kind};
  }
  // On a tie (one write of the BBS), the first in this order.
  const DropFile candidates[] = {{InDropDir(s, "DOOR32.SYS"), DropFileKind::kDoor32Sys},
                                 {InDropDir(s, "DOOR.SYS"), DropFileKind::kDoorSys},
                                 {InDropDir(s, DorInfoName(s)), DropFileKind::kDorInfo},
                                 {InDropDir(s, "CHAIN.TXT"), DropFileKind::kChainTxt}};
  std::optional<DropFile> newest;
  std::int64_t newestStamp = 0;
  for (const DropFile& file : candidates) {
    std::int64_t written = 0;
    if (terminal::FileMissing(s, file.name) != 0) continue;
    if (s.machine.files().GetWrittenOrder(file.name, written)) continue;
    if (!newest || written > newestStamp) {
      newest = file;
      newestStamp = written;
    }
  }
  return newest;
}

std::string NoDropFile(Session& s) {
  const std::string where = s.dropFileDirOption ? "--drop-dir" : "DOOR.CNF line 1";
  if (s.dropFileOption) {
    const std::string& option = *s.dropFileOption;
    return s.machine.files().HostNameOf(BaseName(option) == option ? InDropDir(s, option)
                                                                   : option) +
           " (--drop-file) cannot be opened";
  }
  return "none of DOOR.SYS, DOOR32.SYS, " + DorInfoName(s) + ", CHAIN.TXT in " +
         s.machine.files().HostNameOf(s.door.dropFileDir) + " (the drop directory is " + where +
         ")";
}

// A BBS that hands over the caller's socket names its descriptor; one that
// gives -1 keeps the caller on a line that --line must name.
void TakeHandedLine(Session& s) {
  const DoorState& d = s.door;
  if (d.comPort == 0) return;
  constexpr int kFirstPort = 0;
  if (d.callerHandle >= 0) {
    s.machine.OfferLine(kFirstPort, "fd:" + std::to_string(d.callerHandle));
  } else if (!s.machine.LineGiven(kFirstPort)) {
    StartupFailed(s, "\r\n\r\nCould Not Initialize Communications Port\r\n",
                  HostBaseName(s, d.dropFileName) +
                      " line 2 is -1 (no handle): --line names the caller's line (stdio, or "
                      "tcp:HOST:PORT)");
  }
}

// The sysop's name and the BBS name: what the sysop gave, else the door's
// and the BBS's own files, else what the drop file says, else a plain word.
void ChooseNames(Session& s) {
  DoorState& d = s.door;
  if (s.sysopOption) {
    d.bbsSysopName = *s.sysopOption;
  } else if (!s.bbsConfigRead) {
    d.bbsSysopName = d.dropFileSysopName.empty() ? "Sysop" : d.dropFileSysopName;
  }
  if (s.bbsNameOption) {
    d.doorBbsName = *s.bbsNameOption;
  } else if (!s.doorConfigRead || common::IsBlank(d.doorBbsName)) {
    s.bbsNameMissing = d.dropFileBbsName.empty();
    // Until the board's own name is read (core's start), if it has one.
    d.doorBbsName = s.bbsNameMissing ? "the BBS" : d.dropFileBbsName;
  }
}

// A BBS that says "local" in a file that has no other word for it while it
// names the caller's line on the command line runs the caller's call there.
void TakeNamedLine(Session& s, DropFileKind kind) {
  DoorState& d = s.door;
  constexpr int kFirstPort = 0;
  if (d.comPort == 0 && LocalUnlessLineNamed(kind) && s.machine.LineGiven(kFirstPort))
    d.comPort = kFirstPort + 1;
}

// The page length: --page-length, else the drop file's, one line less when
// that is the height the caller's terminal reported (the prompt would scroll
// the page's first line away), else the screen's height: reported, less one,
// or 24. The call log says which, unless it is the file's own.
void ChoosePageLength(Session& s, std::optional<DropFileKind> kind) {
  DoorState& d = s.door;
  constexpr int kAssumedRows = 24;
  const platform::LineEndpoint* endpoint =
      d.localMode ? nullptr : s.machine.line(s.serial.portIndex);
  const int rows = endpoint ? endpoint->ScreenRows() : 0;
  const std::string file = HostBaseName(s, d.dropFileName);
  std::string why;
  if (s.pageLengthOption) {
    d.pageLength = *s.pageLengthOption;
    why = "--page-length";
  } else if (!kind || GivesPageLength(*kind)) {
    const std::string where =
        kind ? file + " " + std::string(PageLengthLine(*kind)) : std::string("the users file");
    // The file's own length as it stands goes unsaid: the call start names the file.
    if (rows <= 1 || d.pageLength != rows) return;
    d.pageLength = static_cast<std::int16_t>(rows - 1);
    why = where + " gives the screen's " + std::to_string(rows) + " rows, less one for the prompt";
  } else if (rows > 1) {
    d.pageLength = static_cast<std::int16_t>(rows - 1);
    why = file + " gives none; the caller's screen has " + std::to_string(rows) +
          " rows, less one for the prompt";
  } else {
    d.pageLength = kAssumedRows;
    why = file +
          " gives none, nor the caller's terminal its height: " + std::to_string(kAssumedRows) +
          " rows";
  }
  LogEvent(s, "page length: " + std::to_string(d.pageLength) + " (" + why + ")");
}

// A multi-node BBS keeps a node lock file in userDataPath; without one the
// door never opens files shared. A name with a 0 byte in it is one that DOS
// would cut short before the lock file's name, so it cannot name the file.
void NodeLockTest(Session& s) {
  for (std::string_view lock : {"\\DUMMYLOK.DAT", "\\DUMMY.LOK"}) {
    const std::string name = s.door.userDataPath + std::string(lock);
    if (name.find('\0') == std::string::npos && terminal::FileMissing(s, name) == 0) {
      s.door.filesRead.push_back(name);
      return;
    }
  }
  s.door.nodeNumber = 0;
}

void ReadUsersFile(Session& s) {
  DoorState& d = s.door;
  std::string record;
  if (d.userRecord < 1) {
    // The record is looked up only when the file is there at all.
    if (terminal::FileMissing(s, d.userDataPath) == 0) {
      DoorErrorHandler(s, DoorError::kBadRecordNumber);
    }
    return;
  }
  const std::int64_t offset = static_cast<std::int64_t>(kUsersRecordSize) * (d.userRecord - 1);
  // Other nodes may have the users file open.
  const platform::Share share =
      d.nodeNumber != 0 ? platform::Share::kDenyNone : platform::Share::kCompatibility;
  switch (ReadBytes(s, d.userDataPath, kUsersRecordSize, record, share, offset)) {
    case ReadResult::kCannotOpen:
      return;
    case ReadResult::kReadFailed:
      DoorErrorHandler(s, DoorError::kIoError);
    case ReadResult::kRead:
      Check(s, ParseUsersRecord(record, d));
  }
}

void PrepareLocalScreen(Session& s) {
  terminal::ClearWholeScreen(s);
  platform::Video& video = s.machine.video();
  const terminal::CursorPosition at = terminal::LocalWrite(s, kYellow);
  video.SetCursorShape(kCursorStartLine, kCursorEndLine);
  video.ShowCursor(true);
  video.SetCursor(at.row - 1, at.column - 1);
}

void OpenPort(Session& s) {
  const DoorState& d = s.door;
  constexpr std::string_view kPortFailed = "\r\n\r\nCould Not Initialize Communications Port\r\n";
  // The whole speed: today's connections run at 57600 and 115200.
  const std::string port = "COM" + std::to_string(d.comPort) + ":";
  if (d.comPort > kLastOpenablePort) {
    StartupFailed(s, kPortFailed, port + " the door opens COM1: and COM2: only");
  }
  if (SerialOpen(s, d.comPort - 1, d.portBaud, 0, 0) != 0) {
    std::string why = s.machine.LineProblem(d.comPort - 1);
    StartupFailed(s, kPortFailed, why.empty() ? port + " cannot be opened" : why);
  }
  if (SerialSetLine(s, kNoParity, kEightDataBits) != 0) {
    SerialClose(s);
    StartupFailed(s, kPortFailed,
                  port + " a serial port cannot be programmed to " + std::to_string(d.portBaud) +
                      " bit/s (300 to 115200)");
  }
}

}  // namespace

void ReadDoorConfig(Session& s, std::string_view name) {
  // DoorErrorHandler needs no installing: every failure below calls it.
  // The node is known from the first moment, so a failure is logged under it.
  if (s.nodeOption) s.door.nodeNumber = *s.nodeOption;
  const std::string fileName(name);
  if (terminal::FileMissing(s, fileName) != 0) {
    // A BBS of today names the drop directory itself: nothing else is needed.
    if (s.dropFileDirOption) {
      s.door.dropFileDir = *s.dropFileDirOption;
      return;
    }
    NoteEnding(s, "Could Not Read " + fileName + ": " + s.machine.files().HostNameOf(fileName) +
                      " cannot be opened (the door starts in the directory of DOOR.CNF, or "
                      "--board names it; with --drop-dir it may be left out)");
    terminal::LocalWrite(s, "\r\n\r\nCould Not Read " + fileName);
    TellCallerCannotStart(s);
    WaitSeconds(s, kConfigMissingPauseSeconds);
    EndProgram(s, exit_status::kStartupFailed);
  }
  Check(s, ParseDoorConfig(ReadOrFail(s, fileName, common::kMaxTextFile), s.door));
  s.doorConfigRead = true;
  if (s.dropFileDirOption) s.door.dropFileDir = *s.dropFileDirOption;
}

void DoorStartup(Session& s) {
  DoorState& d = s.door;
  d.expiredText = "\r\n\r\nYour Time Has Expired!\r\n";
  d.warningText = "\r\nYou Have Less Than 5 Minutes Left!\r\n\r\n";
  s.page.lineCount = 0;
  d.warnState = 0;
  s.page.lowerCaseAllowed = false;
  PrepareLocalScreen(s);
  d.clockNow = d.callStart = MonotonicSeconds(s);
  d.startTimeText = TimeOfDayText(s);

  // A BBS of today writes no KOVBBS.CNF: the sysop's name then comes from elsewhere.
  if (ReadBbsConfig(s) != 0 && d.pcboardMode) {
    StartupFailed(s,
                  d.pcboardMode ? "\r\n\r\nCould Not Read PCBOARD.DAT\r\n"
                                : "\r\n\r\nCould Not Read KOVBBS.CNF\r\n",
                  CannotOpen(s, InDropDir(s, d.pcboardMode ? "PCBOARD.DAT" : "KOVBBS.CNF")));
  }
  if (ReadDropFile(s) != 0) {
    StartupFailed(s,
                  d.pcboardMode ? "\r\n\r\nCould Not Read PCBOARD.SYS\r\n"
                                : "\r\n\r\nCould Not Read DOOR.SYS\r\n",
                  d.pcboardMode ? CannotOpen(s, InDropDir(s, "PCBOARD.SYS")) : NoDropFile(s));
  }
  ChooseNames(s);
  // Nobody could reach the door: it would only hold the node until the time limit.
  if (d.localMode && !s.machine.HasConsole()) {
    StartupFailed(s, "\r\n\r\nLocal Call Without A Sysop Console\r\n",
                  d.pcboardMode ? "PCBOARD.SYS names a local call, and INKPOST_CONSOLE is none or "
                                  "there is no terminal"
                                : HostBaseName(s, d.dropFileName) +
                                      " names a local call, and INKPOST_CONSOLE is none or there "
                                      "is no terminal");
  }
  if (!d.localMode) OpenPort(s);
  DrawStatusLine(s, terminal::status_view::kNormal);
  s.machine.DisableBreak();
  terminal::ClearScreen(s);
  LogCallStart(s);
  ChoosePageLength(s,
                   d.pcboardMode ? std::nullopt : DropFileKindOf(HostBaseName(s, d.dropFileName)));
}

int ReadBbsConfig(Session& s) {
  DoorState& d = s.door;
  const std::string name = InDropDir(s, d.pcboardMode ? "PCBOARD.DAT" : "KOVBBS.CNF");
  if (terminal::FileMissing(s, name) != 0) return 1;
  if (d.pcboardMode) {
    const ParseResult result = ParsePcboardDat(ReadOrFail(s, name, common::kMaxTextFile), d);
    if (result == kWrongVersion) {
      StartupFailed(s, "\r\nWrong Version Of PCBOARD.DAT!\r\n",
                    "line 1 of " + name + " lacks \"14\"");
    }
    Check(s, result);
  } else {
    Check(s, ParseKovbbsCnf(ReadOrFail(s, name, kKovbbsRecordSize), d));
  }
  s.bbsConfigRead = true;
  return 0;
}

int ReadDropFile(Session& s) {
  DoorState& d = s.door;
  if (d.pcboardMode) {
    const std::string name = InDropDir(s, "PCBOARD.SYS");
    if (terminal::FileMissing(s, name) != 0) return 1;
    d.dropFileName = name;
    Check(s, ParsePcboardSys(ReadOrFail(s, name, kPcboardSysRecordSize), d));
    if (s.nodeOption) d.nodeNumber = *s.nodeOption;
    ReadUsersFile(s);
  } else {
    const std::optional<DropFile> file = ChooseDropFile(s);
    if (!file) return 1;
    d.dropFileName = file->name;
    Check(s, ParseDropFile(file->kind, ReadOrFail(s, file->name, common::kMaxTextFile), d));
    // A BBS of today keeps no node lock files: the node it names on the
    // command line decides, else the drop file's when KOVBBS.CNF, which
    // tells where the lock files are, is not there.
    if (s.nodeOption) {
      d.nodeNumber = *s.nodeOption;
    } else if (s.bbsConfigRead) {
      NodeLockTest(s);
    }
    TakeNamedLine(s, file->kind);
    if (file->kind == DropFileKind::kDoor32Sys) TakeHandedLine(s);
  }
  if (s.timeLeftOption) d.timeLimit = *s.timeLeftOption;
  d.localMode = d.comPort == 0;
  return 0;
}

}  // namespace inkpost::door
