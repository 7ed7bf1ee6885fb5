// The rebuild journal: what a rebuild is about to replace, so that a rebuild
// cut short (a kill, a crash, a power cut) is finished or undone before its
// bulletins are read again.
//
// Once every working file is whole on the disk, the rebuild gives each old
// output a second name (a hard link, or a copy where the file system has no
// links: REBUILD5.TMP ... REBUILD8.TMP), then writes REBUILD.JNL (under a
// name of its own first, so it is whole or absent), and only then renames
// the working files over the outputs and removes the outputs that got no
// block. REBUILD.JNL goes when all are in place; the old outputs' second
// names after it. No step needs a file system that can swap two names.
//
// A journal found means a rebuild stopped between the first replacement and
// the last. Its working files are whole, so it is finished: every working
// file still there takes its output's place and every output to go goes.
// When that cannot be done, it is undone: every output gets its old file
// back from its second name. Either way the outputs end all old or all new.
#pragma once

#include <string>
#include <vector>

#include "door/session.h"
#include "platform/files.h"
#include "records/conference_record.h"

namespace inkpost::builder {

inline constexpr const char* kRebuildJournalName = "REBUILD.JNL";
inline constexpr const char* kRebuildJournalWorkName = "REBUILD.JN1";

// One output of a rebuild: put (work not empty) or removed (work empty);
// backup is the old output's second name, empty when there was no old one.
// Names are file names in the conference directory.
struct JournalEntry {
  std::string target;
  std::string work;
  std::string backup;
};

// Writes the journal whole and commits it: 0 or the error.
platform::DosError WriteRebuildJournal(platform::Files& files,
                                       const records::ConferenceRecord& conference,
                                       const std::vector<JournalEntry>& entries);

// Carries out the entries: 0, or the error of the step that failed (its
// file and the system's reason in failed), after every output got its old
// file back.
struct FailedStep {
  std::string path;
  std::string reason;
  bool removing = false;  // the output was to go, not to be replaced
};
platform::DosError ApplyRebuildJournal(platform::Files& files,
                                       const records::ConferenceRecord& conference,
                                       const std::vector<JournalEntry>& entries,
                                       FailedStep* failed = nullptr);

// True when a rebuild of the conference was cut short (its journal is there).
bool RebuildInterrupted(platform::Files& files, const records::ConferenceRecord& conference);

// Under the rebuild lock: finishes or undoes the rebuild the journal tells
// of, removes the journal, and says what was done for the call log ("" when
// there was no journal).
std::string FinishInterruptedRebuild(platform::Files& files,
                                     const records::ConferenceRecord& conference);

// Before the conference's bulletins are read: an interrupted rebuild is put
// right under the rebuild lock, and the call log says how. A rebuild that
// is running on another node (its lock held) is left to finish.
void MendInterruptedRebuild(door::Session& s, const records::ConferenceRecord& conference);

}  // namespace inkpost::builder
