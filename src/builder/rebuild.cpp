#include "builder/rebuild.h"

#include <memory>
#include <string>
#include <vector>

#include "builder/block_file.h"
#include "builder/block_text.h"
#include "builder/file_names.h"
#include "builder/layout_table.h"
#include "builder/next_message.h"
#include "builder/notice_blocks.h"
#include "builder/rebuild_files.h"
#include "builder/rebuild_journal.h"
#include "builder/rebuild_state.h"
#include "common/file_ops.h"
#include "common/text.h"
#include "door/call_log.h"
#include "door/colours.h"
#include "door/input.h"
#include "door/output.h"
#include "door/work_files.h"
#include "platform/files.h"
#include "records/message_file.h"

namespace inkpost::builder {

namespace {

constexpr std::string_view kProgressColour = terminal::colour::kWhite;
constexpr std::string_view kProgressIndent = "     ";

// The name fields that step one deletes and the blocks write, in that order.
struct NameField {
  const std::string records::ConferenceRecord::*member;
  bool bulletin;
};
constexpr NameField kNameFields[] = {
    {&records::ConferenceRecord::asciiBulletinFile, true},
    {&records::ConferenceRecord::ansiBulletinFile, true},
    {&records::ConferenceRecord::asciiNoticeFile, false},
    {&records::ConferenceRecord::ansiNoticeFile, false},
};

// A DOS error in the words a sysop reads on the screen; the call log has the
// system's own.
std::string ShortReason(platform::DosError code) {
  using platform::DosError;
  if (code == DosError::kFileNotFound) return "file not found";
  if (code == DosError::kPathNotFound) return "path not found";
  if (code == DosError::kAccessDenied) return "access denied";
  if (code == DosError::kSharingViolation || code == DosError::kLockViolation) return "in use";
  if (code == DosError::kDiskFull) return "disk full";
  if (code == DosError::kFileExists) return "file exists";
  if (code == DosError::kGeneralFailure) return "general failure";
  return "DOS error" + common::DecimalText(platform::DosCode(code));
}

// Returns the line shown.
std::string Report(door::Session& s, const std::string& text, const std::string& logged = {}) {
  door::LogEvent(s, "rebuild: " + (logged.empty() ? text : logged));
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, std::string(kProgressIndent) + text, terminal::Bell::kOff,
                      terminal::LineEnd::kOn);
  terminal::PressAnyKey(s);
  return text;
}

// "cannot write C:\NEWS\REBUILD1.TMP (disk full)" on the screen; the host
// file and the system's reason in the call log.
std::string ReportFailure(door::Session& s, const std::string& lead,
                          const RebuildState::Failure& f) {
  const std::string what = lead + "cannot " + f.action + " " + f.path;
  return Report(s, what + " (" + ShortReason(f.code) + ")",
                what + " (" + f.reason + ", DOS error" +
                    common::DecimalText(platform::DosCode(f.code)) + ")");
}

// What the door reads, or keeps its messages in: never deleted or written
// over, whatever the directory and the links make of a bulletin's name.
std::vector<std::string> FilesKept(const door::Session& s, const records::ConferenceRecord& c) {
  std::vector<std::string> kept = s.door.filesRead;
  kept.push_back(records::kConfigReadName);
  for (const char* name : kMessageStoreNames) kept.push_back(records::ConferenceFilePath(c, name));
  return kept;
}

// Why the first name field that cannot be used cannot; empty when all can.
std::string UnusableName(door::Session& s, const records::ConferenceRecord& c) {
  const bool layout = LayoutFor(c.outputStyle) != nullptr;
  const std::vector<std::string> kept = FilesKept(s, c);
  // The door's own working files and locks lie in its current directory.
  const std::string dir = common::TrimTrailingBlanks(c.conferenceDir);
  const bool inDoorDirectory = !dir.empty() && s.machine.files().SameFile(dir, ".");
  for (const NameField& f : kNameFields) {
    const std::string& name = c.*f.member;
    const bool blank = common::IsBlank(name);
    const std::string quoted = "\"" + common::TrimTrailingBlanks(name) + "\"";
    if ((blank && f.bulletin && layout) || (!blank && !IsValidFileName(name)))
      return quoted + " is not a valid file name";
    if (blank) continue;
    if (IsMessageStoreName(name)) return quoted + " is a file of the news messages";
    const std::string path = records::ConferenceFilePath(c, name);
    for (const std::string& file : kept) {
      if (s.machine.files().SameFile(path, file)) return quoted + " is a file the door reads";
    }
    if (inDoorDirectory && terminal::IsWorkFileName(common::TrimTrailingBlanks(name)))
      return quoted + " is a file the door writes";
    if (s.machine.files().IsHostFile(path, s.machine.journal().HostFile()))
      return quoted + " is the call log";
  }
  return {};
}

// Opens the message file; a missing one is created empty, but never over
// a file another node has just put in place.
platform::DosError OpenMessageFile(platform::Files& files, const std::string& path,
                                   std::unique_ptr<platform::File>& file) {
  platform::DosError rc =
      files.Open(path, platform::Access::kRead, platform::Share::kDenyNone, file);
  if (rc != platform::DosError::kFileNotFound) return rc;
  std::unique_ptr<platform::File> made;
  rc = files.CreateNew(path, made);
  if (rc && rc != platform::DosError::kFileExists) return rc;
  made.reset();
  return files.Open(path, platform::Access::kRead, platform::Share::kDenyNone, file);
}

// The messages are read from start to end: in pieces this large, not a
// header and a text at a time.
constexpr std::size_t kReadAheadBytes = 64 * 1024;

// Writes the message's blocks; false when one could not be written.
bool WriteBlocks(BuildContext& context, const Layout* layout, BulletinMessage& message,
                 RebuildState& state) {
  platform::DosError rc;
  if (layout) {
    if (layout->trimsHeadline) TrimHeadline(message);
    const records::ConferenceRecord& c = context.conference;
    const int marks = layout->marksPerLine * message.bodyLineCount();
    rc = WriteBulletinBlock(context, state, c.asciiBulletinFile, marks,
                            layout->asciiBlock(message, state, c));
    if (!rc)
      rc = WriteBulletinBlock(context, state, c.ansiBulletinFile, marks,
                              layout->ansiBlock(message, state, c));
    if (layout->drawsPaperTop) state.printerTopDone = true;
  }
  if (!rc) rc = WriteNoticeBlocks(context, message, state);
  return !rc;
}

std::size_t HeldSize(RebuildState& state, const std::string& field) {
  const RebuildState::Output* output = OutputOfField(state, field);
  return output ? output->held.size() : 0;
}

void NoteBlockStarts(const records::ConferenceRecord& c, RebuildState& state, std::int16_t number,
                     MemoryBulletins& memory) {
  memory.bulletinBlocks.push_back({number, HeldSize(state, c.ansiBulletinFile)});
  memory.noticeBlocks.push_back({number, HeldSize(state, c.ansiNoticeFile)});
}

// Builds every message into the working files; false when the rebuild stopped
// (state.failure says why).
// memory: where each block of the ANSI files begins, when built in memory.
bool BuildAll(door::Session& s, BuildContext& context, RebuildState& state,
              const std::string& messagePath, MemoryBulletins* memory = nullptr) {
  platform::Files& files = s.machine.files();
  const Layout* layout = LayoutFor(context.conference.outputStyle);
  terminal::AnsiPrint(s, kProgressColour);
  std::unique_ptr<platform::File> file;
  if (platform::DosError rc = OpenMessageFile(files, messagePath, file)) {
    NoteFailure(state, files, "open", messagePath, rc);
    return false;
  }
  file->ReadAhead(kReadAheadBytes);
  // Rewrites put a new file in place: the one open keeps its size.
  const std::int64_t size = file->Size();
  BulletinMessage message;  // its strings serve every message
  for (bool first = true;; first = false) {
    if (!first) terminal::AnsiPrint(s, kProgressColour);
    terminal::NewLines(s, 1);
    terminal::DoorPrint(s, "     #" + common::DecimalText(state.messageCounter + 1) + " Building..",
                        terminal::Bell::kOff, terminal::LineEnd::kOff);
    if (state.position >= size || state.messageCounter >= kMaxBuiltMessages) return true;
    platform::DosError error;
    const ReadOutcome outcome = ReadNextMessage(*file, size, state, message, error);
    if (outcome == ReadOutcome::kEnd) return true;
    if (outcome == ReadOutcome::kFailed) {
      NoteFailure(state, files, "read", messagePath, error);
      return false;
    }
    if (memory) NoteBlockStarts(context.conference, state, message.messageNumber, *memory);
    if (!WriteBlocks(context, layout, message, state)) return false;
    terminal::DoorPrint(s, "   Built", terminal::Bell::kOff, terminal::LineEnd::kOff);
  }
}

}  // namespace

std::int32_t RebuildBulletins(door::Session& s, const records::ConferenceRecord& conference,
                              std::string* stopped) {
  platform::Files& files = s.machine.files();
  const auto stop = [&](std::string line) {
    if (stopped) *stopped = std::move(line);
    return 0;
  };
  if (const std::string why = UnusableName(s, conference); !why.empty())
    return stop(Report(s, "Nothing rebuilt: " + why));
  std::unique_ptr<platform::File> lock;
  if (platform::DosError rc = TakeRebuildLock(files, conference, lock)) {
    if (rc == platform::DosError::kSharingViolation)
      return stop(Report(s, "Nothing rebuilt: the bulletins are being rebuilt on another node"));
    // Unguarded, two rebuilds would build into the same working files.
    RebuildState state;
    NoteFailure(state, files, "lock", records::ConferenceFilePath(conference, kRebuildLockName),
                rc);
    return stop(ReportFailure(s, "Nothing rebuilt: ", state.failure));
  }
  if (const std::string done = FinishInterruptedRebuild(files, conference); !done.empty())
    door::LogEvent(s, "rebuild: " + RebuildLogText(conference) + ": " + done);
  DiscardOutputs(files, conference);  // what a rebuild cut short left

  BuildContext context{s, conference};
  RebuildState state;
  state.bbsName =
      common::FixedField(records::ReadBoardRecord(files).bbsName, records::kBbsNameWidth);
  const std::string messagePath =
      records::ConferenceFilePath(conference, records::kMessageFileName);
  if (!BuildAll(s, context, state, messagePath) || SendOutputs(state, files)) {
    const std::string line = ReportFailure(s, "Rebuild stopped: ", state.failure);
    DiscardOutputs(files, conference, &state);
    return stop(line);
  }
  const platform::DosError put = PutOutputsInPlace(files, conference, state);
  if (state.copiedOld)
    door::LogEvent(
        s, "rebuild: " + files.HostNameOf(common::TrimTrailingBlanks(conference.conferenceDir)) +
               " has no hard links: the old files were copied aside until the new "
               "ones were in place");
  if (put) return stop(ReportFailure(s, "Rebuild stopped: ", state.failure));
  return state.messageCounter;
}

bool BuildInMemory(door::Session& s, const records::ConferenceRecord& conference,
                   MemoryBulletins& out) {
  if (!UnusableName(s, conference).empty()) return false;
  BuildContext context{s, conference};
  RebuildState state;
  state.inPlace = true;  // every block kept in memory, no working file made
  state.bbsName = common::FixedField(records::ReadBoardRecord(s.machine.files()).bbsName,
                                     records::kBbsNameWidth);
  out = {};
  if (!BuildAll(s, context, state,
                records::ConferenceFilePath(conference, records::kMessageFileName), &out))
    return false;
  if (const RebuildState::Output* o = OutputOfField(state, conference.ansiBulletinFile))
    out.ansiBulletin = o->held;
  if (const RebuildState::Output* o = OutputOfField(state, conference.ansiNoticeFile))
    out.ansiNotice = o->held;
  return true;
}

std::string RebuildLogText(const records::ConferenceRecord& conference) {
  return "conference " + door::Quoted(common::TrimTrailingBlanks(conference.conferenceName)) +
         ", style " + std::to_string(conference.outputStyle);
}

}  // namespace inkpost::builder
