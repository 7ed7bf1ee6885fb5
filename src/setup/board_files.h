// The board's files as the door sees them: DOS names translated with the
// drive roots of the environment (INKPOST_DRIVE_x), relative names taken
// from the board directory, the one the BBS starts the door in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/dos_files.h"

namespace inkpost::setup {

std::unique_ptr<platform::DosFiles> BoardFiles(const std::string& boardDirectory);

// The board directory of a QUARV.CNF path: the directory the file lies in.
std::string BoardDirectoryOf(const std::string& configPath);

// Empty when the directory holds a QUARV.CNF; else, for a command run
// outside a board, where it looked and how to name the board.
std::string NoBoardHere(const std::string& boardDirectory);

// Whether a DOS directory name stands for an existing host directory.
bool DirectoryExists(platform::DosFiles& files, const std::string& dosName);

// The files the door reads at start and keeps its messages in, as DOS names:
// DOOR.CNF, QUARV.CNF, the BBS files of both families in the drop-file
// directory, the users file and the node lock files. A bulletin must never
// be one of them.
std::vector<std::string> FilesTheDoorReads(platform::DosFiles& files);

}  // namespace inkpost::setup
