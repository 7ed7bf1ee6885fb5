// Appending one finished block to an output file of the conference, and the
// progress marks a block shows while it is written.
//
// A block is appended to the output's working file (rebuild_files.h), held
// open from the output's first block to the end of the rebuild, which hands
// its blocks to the system in writes of 64 KB. When a write fails (a full
// disk), the rebuild stops at the block that reports it and says so, and
// the output keeps its old content.
#pragma once

#include <string>
#include <string_view>

#include "builder/rebuild_state.h"

namespace inkpost::builder {

// Appends bytes to the working file of the output named by a name field of
// the conference (emptied by its first block of the rebuild). kNone or a DOS
// error code; on failure state.failure names the file that failed. Where
// the directory takes no new file, the first block turns the rebuild to
// writing in place (rebuild_files.h).
platform::DosError AppendBlock(BuildContext& context, RebuildState& state,
                               const std::string& nameField, std::string_view bytes);

// One ">" per text line handled, on both screens.
void ShowMarks(door::Session& s, int count);

// A layout's block: its marks on the screens, then the block and the closing
// character appended to the bulletin named by nameField.
platform::DosError WriteBulletinBlock(BuildContext& context, RebuildState& state,
                                      const std::string& nameField, int marks, std::string block);

}  // namespace inkpost::builder
