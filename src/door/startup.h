// Door start-up: DOOR.CNF, the BBS configuration and drop files of both
// families, the serial port, the local screen.
#pragma once

#include <string_view>

#include "door/session.h"

namespace inkpost::door {

void ReadDoorConfig(Session& s, std::string_view name);
void DoorStartup(Session& s);
int ReadBbsConfig(Session& s);
int ReadDropFile(Session& s);

}  // namespace inkpost::door
