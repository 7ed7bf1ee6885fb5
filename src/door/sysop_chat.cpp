// The sysop's DOS shell (F5), with the current drive and directory kept.
// Not yet built: the page (PageSysop), the chat (Chat, ChatEcho, WrapWord);
// they return at once, so F10 and the page command do nothing for now.
#include "door/sysop_chat.h"

#include <cctype>

#include "door/status_line.h"
#include "door/timekeeping.h"
#include "terminal/output.h"

namespace inkpost::door {

namespace {

constexpr int kWholeScreenBottom = 24;
constexpr int kWindowLastRow = 22;
constexpr std::uint8_t kClearAttribute = 0x07;
constexpr int kStatusNormal = 0;

}  // namespace

void PageSysop(Session&) {}

void Chat(Session&) {}

void ChatEcho(Session&, int) {}

void WrapWord(Session&) {}

void DosShell(Session& s) {
  TimeCredit(s, 1);
  terminal::DoorPrint(s, "\r\n\r\n" + s.door.bbsSysopName + " Has Exited To Dos, Please Wait ...",
                      1, 1);
  const std::string directory = CurrentDirectory(s);
  s.machine.Flush();
  s.machine.shell().RunInteractive(s.machine.files().CurrentHostDirectory());
  RestoreDirectory(s, directory);
  platform::Video& video = s.machine.video();
  video.SetWindow(0, kWholeScreenBottom);
  video.ScrollUp(0, 0, kWholeScreenBottom, platform::Video::kColumns - 1, 0, kClearAttribute);
  video.SetCursor(0, 0);
  video.SetWindow(0, kWindowLastRow);
  DrawStatusLine(s, kStatusNormal);
  s.door.lastActivityTime = NowSeconds(s);
  TimeCredit(s, 0);
  terminal::DoorPrint(s, "\r\nI'm Back!", 1, 1);
}

// Empty when DOS cannot report the directory; RestoreDirectory then leaves
// the drive and directory as they are.
std::string CurrentDirectory(Session& s) {
  platform::Files& files = s.machine.files();
  const int drive = files.CurrentDrive();
  std::string directory;
  if (drive < 0 || files.CurrentDirectory(drive, directory) != 0) return {};
  return std::string(1, static_cast<char>('A' + drive)) + ":\\" + directory;
}

void RestoreDirectory(Session& s, std::string_view path) {
  if (path.empty()) return;
  platform::Files& files = s.machine.files();
  const int drive = std::toupper(static_cast<unsigned char>(path[0])) - 'A';
  files.SelectDrive(drive < 0 ? 0 : drive);
  files.ChangeDirectory(path);
}

}  // namespace inkpost::door
