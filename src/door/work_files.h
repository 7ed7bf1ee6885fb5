// The working files in the door's current directory (display copies of a
// bulletin, the message list, the single message) are shared by every node
// of a board: on a multi-node board each node gives them names of its own,
// and a door holds its node's names for the whole call, so a second door
// started on the same node number takes names of its own instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/session.h"

namespace inkpost::terminal {

// The name itself on a single-node board (nodeNumber 0); otherwise the node
// number takes the end of the 8-character base name: "show.ans" on node 3 is
// "show3.ans", "headline.txt" on node 12 "headli12.txt". A second door on
// the same node number adds its letter after the number: "show3b.ans",
// "show0b.ans" beside a single-node door.
std::string NodeWorkFile(const door::Session& s, std::string_view name);
// NodeWorkFile, for a file about to be made: it is deleted when the program
// ends, however it ends (a hang-up in the list leaves no list behind), and
// the working-file lock with it.
std::string MadeWorkFile(door::Session& s, std::string_view name);
void DeleteWorkFiles(door::Session& s);

enum class WorkFilesClaim {
  kNodeNames,  // the node's own names, held for the call
  kOwnNames,   // the node's names are held by another door, or their lock cannot
               // be taken (another user's file, a directory of that name):
               // this door took names of its own
  kNotHeld,    // no lock could be taken at all (a directory that takes no lock
               // file, every name in use): no names are safe to use
};

// Takes this node's working files for the rest of the call (the lock lives in
// the session), or the first free names of its own when another door holds
// them or their lock is unusable. problem: the host file and the system's
// reason when the node's lock could not be taken for another reason than a
// door holding it; empty otherwise.
WorkFilesClaim ClaimWorkFiles(door::Session& s, std::string& problem);

// The working files of the names this door now holds, deleted: for a door
// that found the lock file of a door before it (one killed before it could
// delete them). Their names.
std::vector<std::string> RemoveStaleWorkFiles(door::Session& s);

// The lock file that guards a set of working-file names.
inline constexpr const char* kWorkFilesLockName = "WORK.LCK";

// Whether a file name (no directory, any letter case) is one of the files a
// door makes in its directory, under any node's or any second door's name:
// headline.txt, Msg.Txt, show.ans, show.asc and WORK.LCK (headli12.txt,
// show0b.ans, WORK3.LCK). Nothing else may be given such a name there.
bool IsWorkFileName(std::string_view name);
// The lock file that guards a working file's name (a name IsWorkFileName
// takes): "show9.ans" is guarded by "WORK9.LCK", "headline.txt" by "WORK.LCK".
std::string WorkFilesLockOf(std::string_view name);

}  // namespace inkpost::terminal
