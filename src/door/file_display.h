// Paged display of a text or ANSI file to the caller and the local screen.
#pragma once

#include <string_view>

#include "door/session.h"

namespace inkpost::terminal {

void ShowTextFile(door::Session& s, std::string_view name);

}  // namespace inkpost::terminal
