// Sysop page, chat and the DOS shell.
#pragma once

#include <string>
#include <string_view>

#include "door/session.h"

namespace inkpost::door {

void PageSysop(Session& s);
void Chat(Session& s);
void ChatEcho(Session& s, int ch);
void WrapWord(Session& s);
void DosShell(Session& s);
std::string CurrentDirectory(Session& s);
void RestoreDirectory(Session& s, std::string_view path);

}  // namespace inkpost::door
