// Main-menu command D: the conference's ANSI or plain bulletin is copied to
// a display copy in the current directory, shown, and the copies deleted.
//
// Deliberate departure: a bulletin whose own file name is the name of a
// display copy ("show.ans", or this node's "show3.ans") may be that very
// file, when the conference directory is the current one. Copying it onto
// itself would empty it and the deletion afterwards would remove it, so such
// a bulletin is shown from its own place without a copy, and no display copy
// of that name is deleted.
//
// Deliberate departure: the copy is deleted before the bulletin is copied. A
// call that ended during the display leaves its copy behind; when this
// bulletin is missing, the copy fails and that other bulletin would be shown.
//
// Deliberate departure: a bulletin that is not there (none built yet, or a
// name the builder never writes) is said, with the command that builds it,
// rather than an empty screen under "Hold one moment".
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "builder/rebuild_journal.h"
#include "common/file_ops.h"
#include "common/text.h"
#include "core/commands.h"
#include "door/call_log.h"
#include "door/file_display.h"
#include "door/input.h"
#include "door/keys.h"
#include "door/output.h"
#include "door/work_files.h"

namespace inkpost::core {

namespace {

constexpr std::string_view kAnsiCopy = "show.ans";
constexpr std::string_view kAsciiCopy = "show.asc";
constexpr int kAnsiKey = '1';
constexpr int kAsciiKey = '2';

// The name without its directory or drive.
std::string_view BaseName(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

// Whether a display copy's name is also the name of one of the bulletins.
bool NamesABulletin(const records::ConferenceRecord& record, std::string_view copy) {
  for (const std::string* field : {&record.ansiBulletinFile, &record.asciiBulletinFile}) {
    if (SameName(BaseName(common::TrimTrailingBlanks(*field)), copy)) return true;
  }
  return false;
}

bool IsMissing(platform::Files& files, std::string_view name) {
  std::unique_ptr<platform::File> file;
  const platform::DosError rc =
      files.Open(name, platform::Access::kRead, platform::Share::kDenyNone, file);
  return rc == platform::DosError::kFileNotFound || rc == platform::DosError::kPathNotFound;
}

}  // namespace

void DisplayBulletin(Program& p) {
  door::Session& s = p.session;
  platform::Files& files = s.machine.files();
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, "  {1}Ansi,  {2}Ascii => ", terminal::Bell::kOff, terminal::LineEnd::kOff);
  const int code = door::WaitForKey(s);
  if (code != kAnsiKey && code != kAsciiKey) return;
  terminal::NewLines(s, 1);
  terminal::DoorPrint(s, "Hold one moment for display...", terminal::Bell::kOff,
                      terminal::LineEnd::kOn);

  builder::MendInterruptedRebuild(s, p.conference);
  const bool ansi = code == kAnsiKey;
  const std::string source = records::ConferenceFilePath(
      p.conference, ansi ? p.conference.ansiBulletinFile : p.conference.asciiBulletinFile);
  const std::string copy = terminal::NodeWorkFile(s, ansi ? kAnsiCopy : kAsciiCopy);
  door::LogEvent(s, "display: " + source);
  if (IsMissing(files, source)) {
    terminal::DoorPrint(s, "No bulletin yet: R builds it.", terminal::Bell::kOff,
                        terminal::LineEnd::kOn);
  } else if (NamesABulletin(p.conference, copy)) {
    terminal::ShowTextFile(s, source);
  } else {
    terminal::MadeWorkFile(s, ansi ? kAnsiCopy : kAsciiCopy);
    common::DeleteFile(files, copy);
    common::CopyFile(files, source, copy);
    terminal::ShowTextFile(s, copy);
  }
  terminal::PressAnyKey(s);

  for (std::string_view name : {kAnsiCopy, kAsciiCopy}) {
    const std::string work = terminal::NodeWorkFile(s, name);
    if (!NamesABulletin(p.conference, work)) common::DeleteFile(files, work);
  }
}

}  // namespace inkpost::core
