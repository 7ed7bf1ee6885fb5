// Parsers of the door's configuration and the BBS files, from the bytes of
// the file (no file access, so they can be fuzzed). Each fills the fields of
// DoorState its file gives and returns kParsed, or the DoorError for a
// damaged file, or kWrongVersion.
//
// Text files: lines end with CR LF or a lone LF; a Ctrl-Z ends the text, as
// in DOS; a last line without a line end still counts.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "door/door_exit.h"
#include "door/door_state.h"

namespace inkpost::door {

// What a parser ends with: the file read, damaged (and the error the door
// stops with), or PCBOARD.DAT of another version.
struct ParseResult {
  enum class Kind { kParsed, kDamaged, kWrongVersion };
  Kind kind = Kind::kParsed;
  DoorError error = DoorError::kInputPastEnd;  // when damaged
  constexpr ParseResult() = default;
  constexpr explicit ParseResult(Kind k) : kind(k) {}
  // A damaged file: the parsers return the error itself.
  constexpr ParseResult(DoorError e) : kind(Kind::kDamaged), error(e) {}  // NOLINT: implicit
  constexpr bool operator==(const ParseResult& o) const {
    return kind == o.kind && (kind != Kind::kDamaged || error == o.error);
  }
};
constexpr ParseResult kParsed{};
constexpr ParseResult kWrongVersion{ParseResult::Kind::kWrongVersion};  // line 1 lacks "14"

constexpr std::size_t kKovbbsRecordSize = 258;
constexpr std::size_t kPcboardSysRecordSize = 128;
constexpr std::size_t kUsersRecordSize = 400;

// DOOR.CNF: dropFileDir, doorBbsName, pcboardMode.
ParseResult ParseDoorConfig(std::string_view bytes, DoorState& d);
// PCBOARD.DAT: bbsSysopName, userDataPath, nodeNumber.
ParseResult ParsePcboardDat(std::string_view bytes, DoorState& d);
// KOVBBS.CNF: bbsSysopName, userDataPath (missing bytes count as 0).
ParseResult ParseKovbbsCnf(std::string_view bytes, DoorState& d);
// PCBOARD.SYS: a file shorter than its record is damaged.
ParseResult ParsePcboardSys(std::string_view bytes, DoorState& d);
// One record of the PCBoard users file (exactly kUsersRecordSize bytes).
ParseResult ParseUsersRecord(std::string_view record, DoorState& d);
// DOOR.SYS: the first 31 lines; of a file of 52 lines or more, also the
// sysop's name on line 35 (dropFileSysopName). The node lock test is not
// part of it.
ParseResult ParseDoorSys(std::string_view bytes, DoorState& d);
// DOOR32.SYS, 11 lines: the caller (alias, else real name: the name a BBS
// writes into its DOOR.SYS too), the line (comm type 0 is a local call, any
// other COM1: with callerHandle from line 2), speed, security level,
// minutes left, ANSI from emulation 1 up, node.
ParseResult ParseDoor32Sys(std::string_view bytes, DoorState& d);
// DORINFOn.DEF, 12 lines: the BBS name and the sysop's two names (kept in
// dropFileBbsName and dropFileSysopName), port (COM0 a local call), speed,
// the caller's two names, ANSI flag, security level, minutes left.
ParseResult ParseDorInfo(std::string_view bytes, DoorState& d);

// CHAIN.TXT, at least 22 lines: the caller (alias, else real name), the
// screen's lines as the page length, security level, ANSI flag, remote flag
// (0 a local call, else COM1:), seconds left (as minutes, rounded down), the
// speed, the BBS name (dropFileBbsName); of a longer file the sysop's name
// (line 23) and the node (line 32).
ParseResult ParseChainTxt(std::string_view bytes, DoorState& d);

// The drop files of the DOOR.SYS family, told apart by their names.
enum class DropFileKind { kDoorSys, kDoor32Sys, kDorInfo, kChainTxt };
// From a file's name without its directory, in any letter case: DOOR.SYS,
// DOOR32.SYS, DORINFO followed by anything and .DEF, CHAIN.TXT.
std::optional<DropFileKind> DropFileKindOf(std::string_view fileName);
ParseResult ParseDropFile(DropFileKind kind, std::string_view bytes, DoorState& d);
// Whether a call that the kind of file names local is the caller's after
// all when the command line names the caller's line: DOOR32.SYS's comm type
// 0 and CHAIN.TXT's remote flag 0 are written by BBSes for remote callers
// too (WWIV for every caller), DOOR.SYS's COM0: and DORINFO's COM0 are not.
bool LocalUnlessLineNamed(DropFileKind kind);
// Whether the kind of file gives the caller's page length.
bool GivesPageLength(DropFileKind kind);
// Where the page length stands in the kind of file, for the call log.
std::string_view PageLengthLine(DropFileKind kind);

}  // namespace inkpost::door
