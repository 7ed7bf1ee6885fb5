// An open host file as the door's File, and the DOS error code of an errno
// with the system's reason kept beside it.
//
// Besides plain reads and writes, a host file can gather its writes into
// large pieces (GatherWrites), setting the disk to work every 256 KB, or
// read ahead and answer reads and seeks from what it holds (ReadAhead).
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"

namespace inkpost::platform {

// The DOS error code of an errno; the errno's text becomes the last failure.
DosError DosErrorOf(int err);
// A failure the system did not report itself (a directory where a file was
// asked for): code, with reason as the last failure.
DosError DosFailure(DosError code, const char* reason);
// The system's words for the last failure of a file call, as DOS keeps its
// extended error; empty before the first.
const std::string& LastFailureReason();

// Takes fd over: closed with the file.
std::unique_ptr<File> MakeHostFile(int fd);

}  // namespace inkpost::platform
