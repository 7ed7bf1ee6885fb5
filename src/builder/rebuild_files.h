// The files of one rebuild besides the messages: the conference's rebuild
// lock and a working file for each output.
//
// Blocks are written to REBUILD1.TMP ... REBUILD4.TMP in the conference
// directory; only when every message is built, and every working file is
// committed to the disk, is each put in the place of its bulletin or notice
// file, in one step, and an output that got no block is deleted. So a
// caller's D, on any node, sees the whole old or the whole new file, and a
// rebuild that fails leaves the old files as they were. The outputs change
// all together or not at all, through the rebuild journal
// (rebuild_journal.h): every one is checked and its old file given a second
// name before the first is replaced, a replacement that fails puts the old
// files back, and a rebuild cut short is finished or undone before the
// bulletins are read again.
// Where the directory takes no new file, the blocks are kept in memory and
// each output, once all are known to be writable, is written over in place.
// The rebuild lock (REBUILD.LCK, held while the rebuild runs) keeps two
// nodes from building into the same working files; a second R is told that
// the bulletins are being rebuilt, and a lock that cannot be taken at all
// stops the rebuild.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "builder/rebuild_state.h"
#include "platform/files.h"
#include "records/conference_record.h"

namespace inkpost::builder {

inline constexpr const char* kRebuildLockName = "REBUILD.LCK";

// True for the lock's and the working files' names, in any letter case.
bool IsRebuildFileName(std::string_view name);

// Takes the conference's rebuild lock without waiting: 0, kSharingViolation
// while another node rebuilds, or the error that kept it from being opened
// or made (a directory of that name, another user's file, no directory).
platform::DosError TakeRebuildLock(platform::Files& files,
                                   const records::ConferenceRecord& conference,
                                   std::unique_ptr<platform::File>& lock);

// The working file of the output at path, the same for every spelling of
// the path; first is set when it is asked for the first time.
RebuildState::Output& WorkingFile(RebuildState& state, const records::ConferenceRecord& conference,
                                  const std::string& path, bool& first);

// The output that took blocks for this name field, as spelt; null before.
RebuildState::Output* OutputOfField(RebuildState& state, const std::string& nameField);

// Keeps what failed, with the system's reason, for the report.
void NoteFailure(RebuildState& state, platform::Files& files, std::string action,
                 const std::string& path, platform::DosError code);

// Commits the working files to the disk: 0, or the error of the first that
// could not be written (then in state.failure).
platform::DosError SendOutputs(RebuildState& state, platform::Files& files);

// Closes the working files held open by the blocks.
void CloseOutputs(RebuildState& state);

// Puts each working file in its output's place and deletes the outputs of
// the named fields that got no block, all or none. 0, or the error of the
// first output that could not be put in place (then in state.failure).
platform::DosError PutOutputsInPlace(platform::Files& files,
                                     const records::ConferenceRecord& conference,
                                     RebuildState& state);

// Closes and deletes the working files and the old outputs' second names:
// the outputs stay as they are.
void DiscardOutputs(platform::Files& files, const records::ConferenceRecord& conference,
                    RebuildState* state = nullptr);

}  // namespace inkpost::builder
