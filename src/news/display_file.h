// The editor's display files, written anew each time they are shown.
#pragma once

#include <string>

#include "platform/files.h"

namespace inkpost::news {

// Creates the file (or empties it) and writes the text; 0 or a DOS error code.
int WriteDisplayFile(platform::Files& files, const std::string& name, const std::string& text);

}  // namespace inkpost::news
