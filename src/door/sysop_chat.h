// Sysop page, chat and the DOS shell.
#pragma once

#include <string>
#include <string_view>

#include "door/session.h"

namespace inkpost::door {

// The line being typed in a chat, for the wrap: its column and the word in
// hand. It lives as long as the chat.
struct ChatLine {
  int column = 0;
  int wordIndex = 0;  // 1-based position of the next character in wordBuffer; 0: no word
  std::string wordBuffer;
};

void PageSysop(Session& s);
void Chat(Session& s);
void ChatEcho(Session& s, ChatLine& line, int ch);
void WrapWord(Session& s, ChatLine& line);
void DosShell(Session& s);
std::string CurrentDirectory(Session& s);
void RestoreDirectory(Session& s, std::string_view path);

}  // namespace inkpost::door
