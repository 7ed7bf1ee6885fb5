// The editor's display files, written anew each time they are shown.
#pragma once

#include <string>

#include "platform/files.h"

namespace inkpost::news {

// Creates the file (or empties it) and writes the text; kNone or a DOS error code.
platform::DosError WriteDisplayFile(platform::Files& files, const std::string& name,
                                    const std::string& text);

}  // namespace inkpost::news
