/*
 * Makes the outputs of a rebuild change together, by means of a small text file that lists each
 * planned replacement or removal. WriteRebuildJournal puts the list on the disk, and
 * ApplyRebuildJournal carries it out in order, with Undo bringing back the old files if a step
 * fails. When a journal is found later, FinishInterruptedRebuild reads it and runs the same steps
 * again, which works because steps already done are skipped. It expects its caller to hold the
 * rebuild lock, as MendInterruptedRebuild does.
 */
#include "builder/rebuild_journal.h"

#include <memory>
#include <sstream>

#include "builder/rebuild.h"
#include "builder/rebuild_files.h"
#include "common/file_ops.h"
#include "door/call_log.h"

namespace inkpost::builder {

namespace {

constexpr std::string_view kFirstLine = "inkpost rebuild journal";
constexpr std::string_view kLastLine = "end";
// Stands for an empty name, since reading with >> skips blanks and would lose the field.
constexpr std::string_view kNone = "-";

std::string Path(const records::ConferenceRecord& c, const std::string& name) {
  return records::ConferenceFilePath(c, name);
}

std::string OrNone(const std::string& name) { return name.empty() ? std::string(kNone) : name; }
std::string FromField(const std::string& field) { return field == kNone ? std::string() : field; }

// An entry reads "put NEWS.TXT REBUILD1.TMP REBUILD5.TMP", or "drop NEWS.TXT - REBUILD5.TMP" when
// there is no working file.
std::string JournalText(const std::vector<JournalEntry>& entries) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const JournalEntry& e : entries)
    text += (e.work.empty() ? "drop " : "put ") + e.target + " " + OrNone(e.work) + " " +
            OrNone(e.backup) + "\n";
  return text + std::string(kLastLine) + "\n";
}

// False for a journal that is not whole: without its last line, nothing in
// it is trusted.
bool ParseJournal(const std::string& text, std::vector<JournalEntry>& entries) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return false;
  while (std::getline(in, line)) {
    if (line == kLastLine) return true;
    std::istringstream fields(line);
    std::string action, target, work, backup, rest;
    // Exactly four fields: a name with a blank in it would make a fifth and spoil the whole
    // journal.
    if (!(fields >> action >> target >> work >> backup) || (fields >> rest)) return false;
    // A put needs a working file and a drop must have none: "put" with "-" compares true with
    // true, "drop" with a name false with false, and both are refused.
    if ((action == "put") == (work == kNone) || (action != "put" && action != "drop")) return false;
    entries.push_back({target, FromField(work), FromField(backup)});
  }
  return false;
}

platform::DosError ReadWhole(platform::Files& files, const std::string& path, std::string& out) {
  std::unique_ptr<platform::File> file;
  if (platform::DosError rc =
          files.Open(path, platform::Access::kRead, platform::Share::kDenyNone, file))
    return rc;
  char block[4096];
  for (;;) {
    std::size_t got = 0;
    if (platform::DosError rc = file->Read(block, sizeof block, got)) return rc;
    if (got == 0) return platform::DosError::kNone;
    // The limit is tested after the append, so out can pass 64 KB by up to one block.
    out.append(block, got);
    // A journal names eight files at most: anything this long is not one.
    if (out.size() > 64 * 1024) return platform::DosError::kGeneralFailure;
  }
}

// Every output back to its old file: from its second name, or, where there
// was none, removed.
void Undo(platform::Files& files, const records::ConferenceRecord& c,
          const std::vector<JournalEntry>& entries) {
  // Goes through all entries, also those not reached yet: their second name holds the same old
  // content, so putting it back changes nothing. Where a backup is gone, the target is left alone.
  for (const JournalEntry& e : entries) {
    if (e.backup.empty()) {
      common::DeleteFile(files, Path(c, e.target));
    } else if (files.Exists(Path(c, e.backup))) {
      files.Replace(Path(c, e.backup), Path(c, e.target));
    }
  }
}

std::string Names(const std::vector<JournalEntry>& entries) {
  std::string names;
  for (const JournalEntry& e : entries) names += (names.empty() ? "" : ", ") + e.target;
  return names;
}

}  // namespace

platform::DosError WriteRebuildJournal(platform::Files& files,
                                       const records::ConferenceRecord& conference,
                                       const std::vector<JournalEntry>& entries) {
  // Written under another name first, so that a stop while writing does not leave half a journal
  // under the name RebuildInterrupted looks for.
  const std::string work = Path(conference, kRebuildJournalWorkName);
  const std::string text = JournalText(entries);
  std::unique_ptr<platform::File> file;
  platform::DosError rc = files.Create(work, file);
  if (!rc) rc = file->Write(text.data(), text.size());
  if (!rc) rc = file->Flush();
  file.reset();
  // Replace commits the directory too: the journal is on the disk before
  // the first output is replaced.
  if (!rc) rc = files.Replace(work, Path(conference, kRebuildJournalName));
  if (rc) common::DeleteFile(files, work);
  return rc;
}

platform::DosError ApplyRebuildJournal(platform::Files& files,
                                       const records::ConferenceRecord& conference,
                                       const std::vector<JournalEntry>& entries,
                                       FailedStep* failed) {
  for (const JournalEntry& e : entries) {
    const std::string target = Path(conference, e.target);
    platform::DosError rc;
    if (!e.work.empty()) {
      // A working file no longer there was put in place before the stop.
      if (files.Exists(Path(conference, e.work)))
        rc = files.Replace(Path(conference, e.work), target);
    } else if (files.Exists(target)) {
      // A target already gone counts as removed, so this step too can be repeated.
      rc = files.Delete(target);
    }
    if (rc) {
      // Saved before Undo, whose own calls on files could replace the last failure.
      if (failed) *failed = {target, files.LastFailure(), e.work.empty()};
      Undo(files, conference, entries);
      return rc;
    }
  }
  return platform::DosError::kNone;
}

bool RebuildInterrupted(platform::Files& files, const records::ConferenceRecord& conference) {
  // Also true while a live rebuild is applying its journal, so it takes the lock to tell the two
  // apart.
  return files.Exists(Path(conference, kRebuildJournalName));
}

std::string FinishInterruptedRebuild(platform::Files& files,
                                     const records::ConferenceRecord& conference) {
  const std::string journal = Path(conference, kRebuildJournalName);
  if (!files.Exists(journal)) return {};
  std::string text;
  std::vector<JournalEntry> entries;
  std::string done;
  if (ReadWhole(files, journal, text) || !ParseJournal(text, entries)) {
    // Written whole or not at all: one that cannot be read names nothing
    // that can be trusted, and the outputs are left as they are.
    done = "a journal that cannot be read (" + files.HostNameOf(journal) +
           ") was removed; the bulletins are as it found them";
  } else if (FailedStep failed; ApplyRebuildJournal(files, conference, entries, &failed)) {
    done = "undone, the old files kept (" + Names(entries) + "; " + files.HostNameOf(failed.path) +
           ": " + failed.reason + ")";
  } else {
    done = "finished (" + Names(entries) + ")";
  }
  // The journal goes first: without it the second names are mere leftovers, while a journal
  // without them could no longer be undone.
  common::DeleteFile(files, journal);
  DiscardOutputs(files, conference);
  return "a rebuild cut short was " + done;
}

void MendInterruptedRebuild(door::Session& s, const records::ConferenceRecord& conference) {
  platform::Files& files = s.machine.files();
  if (!RebuildInterrupted(files, conference)) return;
  std::unique_ptr<platform::File> lock;
  if (TakeRebuildLock(files, conference, lock)) return;  // running, or not to be had
  // Looks for the journal again under the lock, since another rebuild may have ended in between;
  // the result is then empty and nothing is logged.
  const std::string done = FinishInterruptedRebuild(files, conference);
  if (!done.empty()) door::LogEvent(s, "rebuild: " + RebuildLogText(conference) + ": " + done);
}

}  // namespace inkpost::builder
