// The data of one bulletin rebuild: the run's state, one message as the
// layouts receive it, and what every block writer works with.
//
// Positions and the message counter are wider than the 16 bits of the
// message file's own readers, so message files beyond 32767 bytes are walked
// to their end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "door/session.h"
#include "platform/files.h"
#include "records/conference_record.h"

namespace inkpost::builder {

constexpr int kMaxBodyLines = 99;
// A rebuild builds the newest this many messages and no more, so a damaged
// or zero-filled message file cannot fill the disk with bulletins.
constexpr std::int32_t kMaxBuiltMessages = 2000;

struct BulletinMessage {
  std::string dateText;  // mm/dd/yy
  std::string timeText;  // hh:mmam or hh:mmpm
  std::int16_t messageNumber = 0;
  int year = 1900;                 // full year from the header's PackedDate
  std::string headline;            // 30 bytes as stored; Printer Paper and Banner trim it
  std::vector<std::string> lines;  // at most kMaxBodyLines, 60 characters each

  int bodyLineCount() const { return static_cast<int>(lines.size()); }
};

struct RebuildState {
  std::string bbsName;        // 30 characters, trailing blanks kept
  std::int64_t position = 1;  // 1-based position of the next header
  std::int32_t messageCounter = 0;
  bool printerTopDone = false;
  // Why the rebuild stopped: what could not be done to which file.
  struct Failure {
    std::string action;         // "create", "write", "replace", ...
    std::string path;           // the file that failed, as the door names it
    platform::DosError code{};  // its DOS error code
    std::string reason;         // the system's words, with the host file
  };
  Failure failure;
  // The conference directory takes no new file: every output is built in
  // memory and written in place over its old content at the end.
  bool inPlace = false;
  // The file system gave the old outputs no second name (no hard links):
  // they were copied aside instead.
  bool copiedOld = false;
  // Output files written in this rebuild, each under a working name of its
  // own until the rebuild is whole (rebuild_files.h).
  struct Output {
    std::string key;                  // the path in upper case: one file however it is spelt
    std::string path;                 // where it is put in the end
    std::string work;                 // where its blocks are written
    std::vector<std::string> fields;  // the name fields, as spelt, whose blocks it takes
    // Held open from its first block to the end of the rebuild, so blocks
    // cost no open; size is what its whole blocks hold.
    std::unique_ptr<platform::File> file;
    std::int64_t size = 0;
    std::string held;  // the blocks, when written in place
  };
  std::vector<Output> outputs;
};

struct BuildContext {
  door::Session& session;
  const records::ConferenceRecord& conference;
};

}  // namespace inkpost::builder
