// The working files in the door's current directory (display copies of a
// bulletin, the message list, the single message) are shared by every node
// of a board: on a multi-node board each node gives them names of its own.
#pragma once

#include <string>
#include <string_view>

#include "door/session.h"

namespace inkpost::terminal {

// The name itself on a single-node board (nodeNumber 0); otherwise the node
// number takes the end of the 8-character base name: "show.ans" on node 3 is
// "show3.ans", "headline.txt" on node 12 "headli12.txt".
std::string NodeWorkFile(const door::Session& s, std::string_view name);
// NodeWorkFile, for a file about to be made: it is deleted when the program
// ends, however it ends (a hang-up in the list leaves no list behind).
std::string MadeWorkFile(door::Session& s, std::string_view name);
void DeleteWorkFiles(door::Session& s);

}  // namespace inkpost::terminal
