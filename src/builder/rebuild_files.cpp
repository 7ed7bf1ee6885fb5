/*
 * Gives a rebuild its lock and its numbered working files, then swaps the finished outputs in for
 * the old ones. WorkingFile hands out one output per path, and SendOutputs flushes the open files
 * before PutOutputsInPlace closes them. PutOutputsInPlace turns the name fields into targets,
 * keeps a second name for each old file about to change, and leaves the replacing to the rebuild
 * journal. With state.inPlace set it writes the held blocks over the outputs instead, with no
 * journal. DiscardOutputs clears the numbered files, so it must not run while a journal still
 * needs them.
 */
#include "builder/rebuild_files.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "builder/rebuild_journal.h"
#include "common/file_ops.h"
#include "common/text.h"

namespace inkpost::builder {

namespace {

// Working names run from REBUILD1.TMP to REBUILD4.TMP and aside names from REBUILD5.TMP to
// REBUILD8.TMP. WorkingFile numbers outputs in order of creation, so a fifth would run into the
// aside names.
constexpr int kWorkingFiles = 4;  // one per name field
// Then as many for the old outputs set aside while they are replaced.
constexpr int kAsideFiles = 4;
constexpr std::string_view kWorkingBase = "REBUILD";
constexpr std::string_view kWorkingExtension = ".TMP";

// The position here becomes Target::field and picks the aside name: field 2 gives WorkingName(4 +
// 2), REBUILD7.TMP.
const std::string records::ConferenceRecord::*const kOutputFields[] = {
    &records::ConferenceRecord::asciiBulletinFile,
    &records::ConferenceRecord::ansiBulletinFile,
    &records::ConferenceRecord::asciiNoticeFile,
    &records::ConferenceRecord::ansiNoticeFile,
};

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

std::string WorkingName(int index) {
  return std::string(kWorkingBase) + std::to_string(index + 1) + std::string(kWorkingExtension);
}

RebuildState::Output* Find(RebuildState& state, const std::string& key) {
  for (RebuildState::Output& o : state.outputs)
    if (o.key == key) return &o;
  return nullptr;
}

}  // namespace

bool IsRebuildFileName(std::string_view name) {
  const std::string upper = Upper(common::TrimTrailingBlanks(name));
  if (upper == kRebuildLockName || upper == kRebuildJournalName || upper == kRebuildJournalWorkName)
    return true;
  for (int i = 0; i < kWorkingFiles + kAsideFiles; ++i)
    if (upper == WorkingName(i)) return true;
  return false;
}

platform::DosError TakeRebuildLock(platform::Files& files,
                                   const records::ConferenceRecord& conference,
                                   std::unique_ptr<platform::File>& lock) {
  // The open handle is the lock, not the file's existence: the file stays behind, and the next
  // rebuild opens it again.
  const std::string path = records::ConferenceFilePath(conference, kRebuildLockName);
  platform::DosError rc =
      files.Open(path, platform::Access::kReadWrite, platform::Share::kDenyAll, lock);
  if (rc != platform::DosError::kFileNotFound) return rc;
  std::unique_ptr<platform::File> made;
  rc = files.CreateNew(path, made);
  if (rc && rc != platform::DosError::kFileExists) return rc;
  // The new file is closed and opened again with kDenyAll, so nodes that met at the creation
  // compete in that one open.
  made.reset();
  return files.Open(path, platform::Access::kReadWrite, platform::Share::kDenyAll, lock);
}

RebuildState::Output& WorkingFile(RebuildState& state, const records::ConferenceRecord& conference,
                                  const std::string& path, bool& first) {
  const std::string key = Upper(path);
  first = false;
  if (RebuildState::Output* o = Find(state, key)) return *o;
  first = true;
  const int index = static_cast<int>(state.outputs.size());
  RebuildState::Output& o = state.outputs.emplace_back();
  o.key = key;
  o.path = path;
  o.work = records::ConferenceFilePath(conference, WorkingName(index));
  return o;
}

RebuildState::Output* OutputOfField(RebuildState& state, const std::string& nameField) {
  // Matches the field's text exactly, letter case and trailing blanks included, unlike Find, which
  // goes by the path in upper case.
  for (RebuildState::Output& o : state.outputs)
    for (const std::string& field : o.fields)
      if (field == nameField) return &o;
  return nullptr;
}

void NoteFailure(RebuildState& state, platform::Files& files, std::string action,
                 const std::string& path, platform::DosError code) {
  std::string reason = files.LastFailure();
  state.failure = {std::move(action), path, code,
                   files.HostNameOf(path) + (reason.empty() ? "" : ": " + reason)};
}

platform::DosError SendOutputs(RebuildState& state, platform::Files& files) {
  for (RebuildState::Output& o : state.outputs) {
    if (!o.file) continue;
    // Committed, not only handed over: a working file replaces an output
    // only once the disk holds all of it.
    if (const platform::DosError rc = o.file->Flush()) {
      NoteFailure(state, files, "write", o.work, rc);
      return rc;
    }
  }
  return platform::DosError::kNone;
}

void CloseOutputs(RebuildState& state) {
  for (RebuildState::Output& o : state.outputs) o.file.reset();
}

namespace {

// The outputs in field order, each once, with the output that took its
// blocks (null for none).
struct Target {
  std::string path;
  std::string name;  // as the name field spells it
  const RebuildState::Output* output;
  int field;
};

std::vector<Target> TargetsOf(const records::ConferenceRecord& conference, RebuildState& state) {
  std::vector<Target> targets;
  for (int i = 0; i < kWorkingFiles; ++i) {
    const std::string& name = conference.*kOutputFields[i];
    if (common::IsBlank(name)) continue;
    const std::string path = records::ConferenceFilePath(conference, name);
    // Two fields may name one file. With NEWS.TXT in field 0 and news.txt in field 2, only the
    // first becomes a target; a second would keep and replace the same file twice.
    const bool seen = std::any_of(targets.begin(), targets.end(),
                                  [&](const Target& t) { return Upper(t.path) == Upper(path); });
    if (!seen)
      targets.push_back({path, common::TrimTrailingBlanks(name), Find(state, Upper(path)), i});
  }
  return targets;
}

// Whether anything would happen to the target: a working file to put in its
// place, or an old output to remove.
bool Changes(platform::Files& files, const Target& t) {
  return t.output ? files.Exists(t.output->work) : files.Exists(t.path);
}

std::string FileName(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A second name for the old output, so that it can be put back: a hard
// link, or a copy committed to the disk where the file system has none.
platform::DosError KeepOld(platform::Files& files, const std::string& path,
                           const std::string& backup, bool& copied) {
  platform::DosError rc = files.Link(path, backup);
  if (rc != platform::DosError::kInvalidFunction) return rc;
  copied = true;
  rc = common::CopyFile(files, path, backup);
  std::unique_ptr<platform::File> copy;
  // The copy is opened again just to flush it: the old file may be replaced once the journal is
  // written, so its copy must be on the disk first.
  if (!rc)
    rc = files.Open(backup, platform::Access::kReadWrite, platform::Share::kCompatibility, copy);
  if (!rc) rc = copy->Flush();
  return rc;
}

// Writes the blocks held in memory over each output: all are first opened
// for writing, so none is changed when one cannot be.
platform::DosError WriteInPlace(platform::Files& files, const std::vector<Target>& targets,
                                RebuildState& state) {
  for (const Target& t : targets) {
    std::unique_ptr<platform::File> probe;
    // Nothing to empty. An output with blocks goes on to the open, so a missing one fails here,
    // before the first file changes.
    if (!t.output && !files.Exists(t.path)) continue;
    if (platform::DosError rc =
            files.Open(t.path, platform::Access::kWrite, platform::Share::kCompatibility, probe)) {
      NoteFailure(state, files, t.output ? "write" : "empty", t.path, rc);
      return rc;
    }
  }
  for (const Target& t : targets) {
    if (!t.output && !files.Exists(t.path)) continue;
    std::unique_ptr<platform::File> file;
    platform::DosError rc = files.Create(t.path, file);
    // The conditional yields a temporary string, which the const reference keeps alive to the end
    // of the loop pass. Without an output it is empty, so the file is emptied and not deleted.
    const std::string& held = t.output ? t.output->held : std::string();
    if (!rc && !held.empty()) rc = file->Write(held.data(), held.size());
    if (!rc) rc = file->Flush();
    if (rc) {
      NoteFailure(state, files, "write", t.path, rc);
      return rc;
    }
  }
  return platform::DosError::kNone;
}

}  // namespace

platform::DosError PutOutputsInPlace(platform::Files& files,
                                     const records::ConferenceRecord& conference,
                                     RebuildState& state) {
  // Closed without a flush, so SendOutputs must have succeeded first. The working files are not to
  // be held open while the journal replaces them.
  CloseOutputs(state);
  const std::vector<Target> targets = TargetsOf(conference, state);
  if (state.inPlace) return WriteInPlace(files, targets, state);
  std::vector<JournalEntry> entries;
  for (const Target& t : targets) {
    if (!Changes(files, t)) continue;
    if (platform::DosError rc = files.CheckReplace(t.path)) {
      NoteFailure(state, files, t.output ? "replace" : "delete", t.path, rc);
      DiscardOutputs(files, conference, &state);
      return rc;
    }
    // An empty work name makes this a removal. A backup left empty records that there was no old
    // file, so an undo deletes the target.
    JournalEntry entry{t.name, t.output ? FileName(t.output->work) : std::string(), {}};
    if (files.Exists(t.path)) {
      entry.backup = WorkingName(kWorkingFiles + t.field);
      const std::string backup = records::ConferenceFilePath(conference, entry.backup);
      if (platform::DosError rc = KeepOld(files, t.path, backup, state.copiedOld)) {
        NoteFailure(state, files, "keep", backup, rc);
        DiscardOutputs(files, conference, &state);
        return rc;
      }
    }
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) return platform::DosError::kNone;
  const std::string journal = records::ConferenceFilePath(conference, kRebuildJournalName);
  // The turning point: until the journal is in place a stop leaves the old outputs untouched;
  // after it, FinishInterruptedRebuild can carry the entries through.
  if (platform::DosError rc = WriteRebuildJournal(files, conference, entries)) {
    NoteFailure(state, files, "write", journal, rc);
    DiscardOutputs(files, conference, &state);
    return rc;
  }
  FailedStep failed;
  const platform::DosError rc = ApplyRebuildJournal(files, conference, entries, &failed);
  // Taken from FailedStep and not through NoteFailure, because the undo has used files since the
  // failing call.
  if (rc)
    state.failure = {
        failed.removing ? "delete" : "replace", failed.path, rc,
        files.HostNameOf(failed.path) + (failed.reason.empty() ? "" : ": " + failed.reason)};
  // All new, or all old again: the journal has done its work.
  common::DeleteFile(files, journal);
  // Only after the journal is gone. Following an undo, a journal left behind would be applied
  // again, and its removals would delete old files whose second names are already lost.
  DiscardOutputs(files, conference, &state);
  return rc;
}

void DiscardOutputs(platform::Files& files, const records::ConferenceRecord& conference,
                    RebuildState* state) {
  if (state) CloseOutputs(*state);
  // All eight names are tried, whether or not this rebuild made them, so leftovers of an earlier
  // one go too. The lock and the journal itself are not touched.
  for (int i = 0; i < kWorkingFiles + kAsideFiles; ++i)
    common::DeleteFile(files, records::ConferenceFilePath(conference, WorkingName(i)));
  common::DeleteFile(files, records::ConferenceFilePath(conference, kRebuildJournalWorkName));
}

}  // namespace inkpost::builder
