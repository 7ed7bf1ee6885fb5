// An open host file as the door's File, and the DOS error code of an errno.
//
// Besides plain reads and writes, a host file can gather its writes into
// large pieces (GatherWrites), setting the disk to work every 256 KB, or
// read ahead and answer reads and seeks from what it holds (ReadAhead).
#pragma once

#include <memory>

#include "platform/files.h"

namespace inkpost::platform {

int DosError(int err);

// Takes fd over: closed with the file.
std::unique_ptr<File> MakeHostFile(int fd);

}  // namespace inkpost::platform
