#include "setup/board_check.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>

#include "builder/rebuild_journal.h"
#include "common/read_fully.h"
#include "common/text.h"
#include "door/door_state.h"
#include "door/drop_files.h"
#include "door/work_files.h"
#include "platform/linux/platform_settings.h"
#include "records/conference_record.h"
#include "records/message_file.h"
#include "records/message_reader.h"
#include "setup/board_files.h"
#include "setup/config_editor.h"
#include "setup/headless_machine.h"
#include "setup/readable_colours.h"
#include "setup/user_text.h"

namespace inkpost::setup {

namespace {

constexpr std::size_t kNumbers = 1 << 16;  // every 16-bit message number
constexpr std::int64_t kConfigSize =
    static_cast<std::int64_t>(records::kBoardRecordNumber) * records::kRecordSize;

class Checker {
 public:
  Checker(const std::string& boardDirectory, const CheckOptions& options)
      : board_(boardDirectory), options_(options), files_(BoardFiles(boardDirectory)) {}

  std::vector<std::string> Run(std::vector<std::string>* notices) {
    CheckBoardDirectory();
    CheckDoorConfig();
    CheckConfigFile();
    CheckCallLog();
    CheckStaleWorkFiles();
    if (notices) *notices = notices_;
    return findings_;
  }

 private:
  void Find(const std::string& where, const std::string& what) {
    findings_.push_back(where + ": " + what);
  }
  void Notice(const std::string& where, const std::string& what) {
    notices_.push_back(where + ": " + what);
  }

  std::string BoardPath() const {
    std::error_code ec;
    std::string path = std::filesystem::absolute(board_, ec).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  }

  // kNone when read; else the DOS error of the open or read.
  platform::DosError Read(const std::string& dosName, std::size_t limit, std::string& out) {
    std::unique_ptr<platform::File> file;
    if (const platform::DosError rc =
            files_->Open(dosName, platform::Access::kRead, platform::Share::kDenyNone, file))
      return rc;
    return common::ReadRest(*file, limit, out);
  }

  // Empty when the door can write what the name stands for, else " (why)".
  std::string NotWritable(const std::string& dosName) {
    const std::string why = files_->WhyNotWritable(dosName);
    return why.empty() ? why : " (" + why + ")";
  }

  void CheckBoardDirectory() {
    if (!DirectoryExists(*files_, "."))
      Find(board_, "the board directory does not exist");
    else if (const std::string why = NotWritable("."); !why.empty())
      Find(board_, "not writable" + why + ": the door writes its display and list files there");
  }

  // The drop directory the door will use: --drop-dir as the door turns it
  // into a DOS name, else DOOR.CNF line 1. Empty, with a finding, when the
  // option names no directory on a DOS drive.
  std::string DropDirectory(const door::DoorState& d, std::string& named) {
    if (!options_.dropDir) {
      named = "DOOR.CNF line 1";
      return common::TrimTrailingBlanks(d.dropFileDir);
    }
    named = "--drop-dir";
    std::error_code ec;
    const std::filesystem::path absolute =
        std::filesystem::absolute(*options_.dropDir, ec).lexically_normal();
    const platform::PlatformSettings settings =
        platform::ReadPlatformSettings([](const char* name) { return std::getenv(name); });
    const std::optional<std::string> dos = platform::DosNameOfHostPath(settings, absolute.string());
    if (ec || !dos) {
      Find("--drop-dir",
           *options_.dropDir + " is on no DOS drive (see INKPOST_DRIVE_A ... INKPOST_DRIVE_Z)");
      return {};
    }
    return *dos;
  }

  void CheckDoorConfig() {
    std::string bytes;
    door::DoorState d;
    if (const platform::DosError rc = Read("DOOR.CNF", common::kMaxTextFile, bytes)) {
      // With --drop-dir the door needs no DOOR.CNF at all.
      if (!options_.dropDir && rc == platform::DosError::kFileNotFound) {
        Find("DOOR.CNF", "not in " + BoardPath() +
                             ": without --drop-dir the door ends with \"Could Not Read "
                             "DOOR.CNF\" (give the door, and check, --drop-dir DIR; or write "
                             "DOOR.CNF: the drop-file directory, the BBS name and 0, a line each)");
        return;
      }
      if (rc == platform::DosError::kFileNotFound)
        Notice("DOOR.CNF", "not in " + BoardPath() +
                               "; this call needs none, --drop-dir names "
                               "the drop-file directory");
      if (!options_.dropDir || rc != platform::DosError::kFileNotFound) {
        Find("DOOR.CNF", "cannot be read (DOS error " + std::to_string(platform::DosCode(rc)) +
                             "): without --drop-dir the door ends with \"Could Not Read "
                             "DOOR.CNF\"");
        return;
      }
    } else if (door::ParseDoorConfig(bytes, d) != door::kParsed) {
      Find("DOOR.CNF", "needs three lines: the drop-file directory, the BBS name, the family");
      return;
    }
    std::string named;
    const std::string dropDir = DropDirectory(d, named);
    if (options_.dropDir && dropDir.empty()) return;
    if (!DirectoryExists(*files_, dropDir)) {
      const std::string host = dropDir.empty() ? "" : files_->HostPath(dropDir);
      Find(named, dropDir.empty()
                      ? "blank: no drop-file directory (give the door --drop-dir, or fill it in)"
                      : "the drop-file directory " + ToUtf8(dropDir) +
                            (host.empty() || host == dropDir ? "" : " (" + host + ")") +
                            " does not exist");
      return;
    }
    const auto inDropDir = [&dropDir](const char* name) { return dropDir + "\\" + name; };
    if (d.pcboardMode) {
      if (CheckBbsFile(inDropDir("PCBOARD.DAT"), d, door::ParsePcboardDat, true) &&
          !files_->Exists(d.userDataPath))
        Find(ToUtf8(inDropDir("PCBOARD.DAT")),
             "the users file " + ToUtf8(d.userDataPath) +
                 " (line 29) does not exist: the door reads no caller's record");
      CheckBbsFile(inDropDir("PCBOARD.SYS"), d, door::ParsePcboardSys, false);
    } else {
      // Today's BBSes write no KOVBBS.CNF; the door does without it.
      const std::string kovbbs = inDropDir("KOVBBS.CNF");
      if (!CheckBbsFile(kovbbs, d, door::ParseKovbbsCnf, false) && !files_->Exists(kovbbs))
        Notice(ToUtf8(kovbbs), "not there; the door does without it (inkpost-setup kovbbs --file " +
                                   files_->HostPath(kovbbs) + " --sysop NAME makes it)");
      CheckBbsFile(inDropDir("DOOR.SYS"), d, door::ParseDoorSys, false);
      CheckBbsFile(inDropDir("DOOR32.SYS"), d, door::ParseDoor32Sys, false);
      // DORINFOn.DEF carries the node's number; a single node's is DORINFO1.DEF.
      const int node = options_.node && *options_.node > 0 ? *options_.node : 1;
      const std::string dorInfo = "DORINFO" + std::to_string(node) + ".DEF";
      CheckBbsFile(inDropDir(dorInfo.c_str()), d, door::ParseDorInfo, false);
      CheckBbsFile(inDropDir("CHAIN.TXT"), d, door::ParseChainTxt, false);
      CheckNewestDropFile({inDropDir("DOOR32.SYS"), inDropDir("DOOR.SYS"),
                           inDropDir(dorInfo.c_str()), inDropDir("CHAIN.TXT")});
    }
  }

  // The file the door takes, the newest, and the call it names: a local call
  // with nobody at a console ends the door at once.
  void CheckNewestDropFile(const std::vector<std::string>& candidates) {
    std::string newest;
    std::int64_t newestStamp = 0;
    for (const std::string& name : candidates) {
      std::int64_t written = 0;
      if (!files_->Exists(name) || files_->GetWrittenOrder(name, written)) continue;
      if (newest.empty() || written > newestStamp) {
        newest = name;
        newestStamp = written;
      }
    }
    if (newest.empty()) return;
    const std::string host = files_->HostNameOf(newest);
    const std::string base = std::filesystem::path(host).filename().string();
    const std::optional<door::DropFileKind> kind = door::DropFileKindOf(base);
    std::string bytes;
    door::DoorState d;
    if (!kind || Read(newest, common::kMaxTextFile, bytes) ||
        door::ParseDropFile(*kind, bytes, d) != door::kParsed || d.comPort != 0)
      return;
    if (options_.line && door::LocalUnlessLineNamed(*kind)) return;
    // Without --console the door takes the terminal it starts on, if any.
    if (options_.console != platform::PlatformSettings::kNone) return;
    Find(host,
         "the newest drop file, and it names a local call: with --console none the door "
         "ends with \"Local Call Without A Sysop Console\"" +
             std::string(door::LocalUnlessLineNamed(*kind)
                             ? "; with --line naming the caller's line it is the caller's call"
                             : ""));
  }

  // Working files of a door that was killed: no door holds their lock.
  void CheckStaleWorkFiles() {
    std::error_code ec;
    std::map<std::string, std::vector<std::string>> byLock;
    for (const auto& entry : std::filesystem::directory_iterator(board_, ec)) {
      const std::string name = entry.path().filename().string();
      if (!terminal::IsWorkFileName(name)) continue;
      const std::string lock = terminal::WorkFilesLockOf(name);
      if (!lock.empty()) byLock[lock].push_back(name);
    }
    for (auto& [lock, names] : byLock) {
      std::unique_ptr<platform::Lock> held;
      // A door running holds its lock; one whose lock file is gone holds none.
      if (files_->Exists(lock) && files_->TryLockExclusive(lock, held)) continue;
      held.reset();
      std::sort(names.begin(), names.end());
      std::string list;
      for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
      Find(list,
           "left by a door that did not end (killed); no door holds them, and the next "
           "call on their node removes them");
    }
  }

  void CheckCallLog() {
    const std::string path = CallLogPath(board_);
    if (path.empty() || path == platform::LogFile::kNone) return;
    std::error_code ec;
    const std::filesystem::path log(path);
    std::string why;
    if (std::filesystem::exists(log, ec)) {
      why = platform::WhyHostNotWritable(path);
    } else {
      const std::filesystem::path dir =
          log.parent_path().empty() ? std::filesystem::path(".") : log.parent_path();
      why = std::filesystem::is_directory(dir, ec)
                ? platform::WhyHostNotWritable(dir.string())
                : "its directory " + dir.string() + " does not exist";
    }
    if (!why.empty())
      Find("call log " + path,
           "cannot be appended to (" + why + "): the door logs nothing, and says so as it ends");
  }

  // required: the BBS's configuration, always there; else the per-call drop file.
  // True when the file was read whole.
  bool CheckBbsFile(const std::string& dosName, door::DoorState& d,
                    door::ParseResult (*parse)(std::string_view, door::DoorState&), bool required) {
    const std::string where = ToUtf8(dosName);
    std::string bytes;
    const platform::DosError rc = Read(dosName, common::kMaxTextFile, bytes);
    if (rc == platform::DosError::kFileNotFound && !required) return false;
    if (rc) {
      Find(where, "cannot be read (DOS error " + std::to_string(platform::DosCode(rc)) +
                      "): the door cannot start");
      return false;
    }
    const door::ParseResult parsed = parse(bytes, d);
    if (parsed == door::kWrongVersion)
      Find(where, "line 1 does not hold \"14\": the door ends with \"Wrong Version\"");
    else if (parsed != door::kParsed)
      Find(where, "damaged (the door stops with error " +
                      std::to_string(door::NumberOf(parsed.error)) + ")");
    return parsed == door::kParsed;
  }

  void CheckConfigFile() {
    std::unique_ptr<platform::File> file;
    if (const platform::DosError rc = files_->Open(
            records::kConfigReadName, platform::Access::kRead, platform::Share::kDenyNone, file)) {
      if (rc == platform::DosError::kFileNotFound)
        Find("QUARV.CNF", "not in " + BoardPath() +
                              " (make it with: inkpost-setup create; or name the board: "
                              "inkpost-setup check DIR, or --board DIR)");
      else
        Find("QUARV.CNF", "cannot be read (DOS error " + std::to_string(platform::DosCode(rc)) +
                              "; make it with: inkpost-setup create)");
      return;
    }
    const std::int64_t size = file->Size();
    if (size < kConfigSize) {
      Find("QUARV.CNF", std::to_string(size) + " bytes, not 101 records of 161: conferences " +
                            "past the end read as not set up, and the BBS name as blank");
    } else if (size > kConfigSize) {
      Find("QUARV.CNF", std::to_string(size) + " bytes, more than 101 records of 161");
    }
    if (const std::string why = NotWritable(records::kConfigWriteName); !why.empty())
      Find("QUARV.CNF", "not writable" + why +
                            ": the door stores a conference's record on S, U and "
                            "every added or deleted message");
    bool conferenceZero = false;
    for (int n = 0; n < records::kConferenceCount; ++n) {
      const records::ConferenceRecord r = records::LoadConference(*files_, n);
      if (common::IsBlank(r.conferenceName)) continue;
      conferenceZero = conferenceZero || n == 0;
      CheckConference(n, r);
    }
    if (!conferenceZero)
      Find("QUARV.CNF",
           "conference 0 is not set up: the door says \"Conference not available\" "
           "and returns to the BBS");
  }

  void CheckConference(int n, const records::ConferenceRecord& r) {
    const std::string where = "conference " + std::to_string(n) + " (" +
                              ToUtf8(common::TrimTrailingBlanks(r.conferenceName)) + ")";
    CheckSettings(where, r);
    CheckColours(where, n, r);
    const std::string dir = common::TrimTrailingBlanks(r.conferenceDir);
    if (dir.empty()) {
      Find(where, "no directory");
      return;
    }
    if (!DirectoryExists(*files_, dir)) {
      Find(where, "directory " + ToUtf8(dir) + " does not exist");
      return;
    }
    if (builder::RebuildInterrupted(*files_, r))
      Find(where, std::string("a rebuild was cut short (") + builder::kRebuildJournalName +
                      "): inkpost-setup news rebuild -c " + std::to_string(n) +
                      " finishes it, as the door's next call does");
    if (const std::string why = NameOfFileTheDoorReads(r, board_); !why.empty())
      Find(where, why + ": a rebuild is refused");
    if (const std::string why = NameOfFileTheDoorWrites(r, board_); !why.empty())
      Find(where, why + ": a rebuild is refused");
    if (const std::string why = NotWritable(dir); !why.empty())
      Find(where,
           "directory " + ToUtf8(dir) + " is not writable" + why + ": no message can be stored");
    CheckMessages(where, r);
  }

  // Each value as the set-up tool would take it, so a record written by
  // another program is judged by the same rules.
  void CheckSettings(const std::string& where, const records::ConferenceRecord& r) {
    for (const FieldSpec& f : ConferenceFields()) {
      if (f.rule == TextRule::kDirectory) continue;  // checked as a directory
      std::string typed;
      if (f.text) {
        typed = common::TrimTrailingBlanks(r.*f.text);
      } else {
        typed = std::to_string(r.*f.number);
      }
      records::ConferenceRecord scratch = r;
      const Outcome o = ApplyChanges(scratch, {{&f, typed}}, board_);
      if (!o.ok()) Find(where, ToUtf8(o.message));
    }
    using R = records::ConferenceRecord;
    std::map<std::string, int> names;
    for (std::string R::*member :
         {&R::ansiBulletinFile, &R::asciiBulletinFile, &R::ansiNoticeFile, &R::asciiNoticeFile}) {
      std::string name = common::TrimTrailingBlanks(r.*member);
      if (name.empty()) continue;
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      if (++names[name] == 2)
        Find(where, "two of its files are named " + ToUtf8(name) + ": one overwrites the other");
    }
  }

  // The fix names the colour a new conference gets.
  void CheckColours(const std::string& where, int n, const records::ConferenceRecord& r) {
    for (const ReadableColour& c : kReadableColours) {
      const std::int16_t attribute = r.*c.member;
      if (!DrawsInItsBackground(attribute)) continue;
      const FieldSpec* f = nullptr;
      for (const FieldSpec& field : ConferenceFields())
        if (field.number == c.member) f = &field;
      const std::string_view colour = kPcColourNames[BackgroundOf(attribute)];
      Find(where, std::string(f->option) + " " + std::to_string(attribute) + " draws " +
                      std::string(colour) + " on " + std::string(colour) +
                      ", invisible in the ANSI bulletins: inkpost-setup set " + std::to_string(n) +
                      " --" + f->option + " " + std::to_string(c.attribute));
    }
  }

  void CheckMessages(const std::string& where, const records::ConferenceRecord& r) {
    const std::string path = records::ConferenceFilePath(r, records::kMessageFileName);
    if (!files_->Exists(path)) {
      if (r.messageCount != 0)
        Find(where,
             "message-count is " + std::to_string(r.messageCount) + " but there is no QUARV.WP");
      return;
    }
    if (const std::string why = NotWritable(path); !why.empty())
      Find(where, "QUARV.WP is not writable" + why + ": no message can be added or deleted");
    // Walked step by step with a bit per number, so a file of any size is
    // judged in bounded memory.
    std::unique_ptr<platform::File> file;
    if (const platform::DosError rc =
            files_->Open(path, platform::Access::kRead, platform::Share::kDenyNone, file)) {
      Find(where,
           "QUARV.WP cannot be read (DOS error " + std::to_string(platform::DosCode(rc)) + ")");
      return;
    }
    const std::int64_t length = file->Size();
    auto seen = std::make_unique<std::bitset<kNumbers>>();
    auto reported = std::make_unique<std::bitset<kNumbers>>();
    long count = 0;
    int highest = std::numeric_limits<int>::min();
    for (std::int64_t offset = 0;;) {
      records::MessageEntry m;
      records::WalkStep step = records::WalkStep::kEnd;
      if (const platform::DosError rc = records::StepWalk(*file, length, offset, m, step)) {
        Find(where,
             "QUARV.WP cannot be read (DOS error " + std::to_string(platform::DosCode(rc)) + ")");
        return;
      }
      if (step == records::WalkStep::kEnd) break;
      if (step != records::WalkStep::kMessage) {
        // Behind damage the counters cannot be judged: the damage is the finding.
        Find(where, "QUARV.WP is damaged at byte " + std::to_string(offset) + " of " +
                        std::to_string(length) + ": the messages from there on cannot be read");
        return;
      }
      ++count;
      const int number = m.header.messageNumber;
      highest = std::max(highest, number);
      const auto bit = static_cast<std::uint16_t>(number);
      if (seen->test(bit) && !reported->test(bit)) {
        reported->set(bit);
        Find(where, "two messages are numbered " + std::to_string(number));
      }
      seen->set(bit);
      offset = m.nextOffset;
    }
    if (r.messageCount != count)
      Find(where, "message-count is " + std::to_string(r.messageCount) + " but QUARV.WP holds " +
                      std::to_string(count) + (count == 1 ? " message" : " messages"));
    if (count > 0 && r.nextMessageNumber <= highest)
      Find(where, "next-message is " + std::to_string(r.nextMessageNumber) +
                      " but QUARV.WP already holds message " + std::to_string(highest));
  }

  std::string board_;
  CheckOptions options_;
  std::unique_ptr<platform::DosFiles> files_;
  std::vector<std::string> findings_;
  std::vector<std::string> notices_;
};

}  // namespace

std::vector<std::string> CheckBoard(const std::string& boardDirectory, const CheckOptions& options,
                                    std::vector<std::string>* notices) {
  return Checker(boardDirectory, options).Run(notices);
}

}  // namespace inkpost::setup
