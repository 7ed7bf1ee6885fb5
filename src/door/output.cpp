// Every byte shown goes to both screens through here; the local side scrolls
// only rows 1 to 23, so the sysop's status rows stay untouched.
#include "door/output.h"

#include <memory>
#include <string>

#include "common/text.h"
#include "door/input.h"
#include "door/screen_layout.h"
#include "door/serial.h"

namespace inkpost::terminal {

namespace {

constexpr char kBellByte = 7;
constexpr char kFormFeed = 12;
// The PC's console driver homes the cursor on a clear; xterm-family
// terminals do not, so the home (CUP) is sent after kEraseDisplay.
constexpr std::string_view kClearAndHome = "\x1b[2J\x1b[H";
constexpr std::string_view kEraseOne = "\b \b";

void ScrollWindowIfBelow(platform::Video& video) {
  if (video.cursorRow() >= kFirstStatusRow) {
    video.ScrollUp(0, 0, kWindowLastRow, platform::Video::kColumns - 1, 1,
                   platform::Video::kDefaultAttribute);
    video.SetCursor(kWindowLastRow, 0);
  }
}

}  // namespace

CursorPosition LocalWrite(door::Session& s, std::string_view text) {
  platform::Video& video = s.machine.video();
  platform::Console& console = s.machine.console();
  if (!text.empty()) {
    // The window scrolls when the cursor left it, which only a change of row can do.
    while (!text.empty()) {
      ScrollWindowIfBelow(video);
      text.remove_prefix(console.WriteWithinRow(text));
    }
    ScrollWindowIfBelow(video);
  }
  return {video.cursorRow() + 1, video.cursorCol() + 1};
}

void DoorPrint(door::Session& s, std::string_view text, Bell bell, LineEnd lineEnd) {
  if (!s.door.localMode) door::SerialSend(s, text);
  LocalWrite(s, text);
  if (lineEnd == LineEnd::kOn) NewLines(s, 1);
  if (bell == Bell::kOn && !s.door.localMode) door::SerialSendByte(s, kBellByte);
}

void AnsiPrint(door::Session& s, std::string_view text) {
  if (!s.door.graphicsMode) return;
  if (!s.door.localMode) door::SerialSend(s, text);
  LocalWrite(s, text);
}

void NewLines(door::Session& s, int count) {
  do {
    if (!s.door.localMode) door::SerialSend(s, common::kCrLf);
    LocalWrite(s, common::kCrLf);
    PagePause(s);
    --count;
  } while (count > 0);
}

void ClearScreen(door::Session& s) {
  platform::Video& video = s.machine.video();
  video.ScrollUp(0, 0, kWindowLastRow, platform::Video::kColumns - 1, 0,
                 platform::Video::kDefaultAttribute);
  video.SetCursor(0, 0);
  if (s.door.localMode) return;
  if (s.door.graphicsMode) {
    door::SerialSend(s, kClearAndHome);
  } else {
    door::SerialSendByte(s, kFormFeed);
  }
}

void ClearWholeScreen(door::Session& s) {
  platform::Video& video = s.machine.video();
  video.SetWindow(0, kSecondStatusRow);
  video.ScrollUp(0, 0, kSecondStatusRow, platform::Video::kColumns - 1, 0,
                 platform::Video::kDefaultAttribute);
  video.SetCursor(0, 0);
  video.SetWindow(0, kWindowLastRow);
}

void EraseChars(door::Session& s, int count) {
  std::string text;
  for (int i = 0; i < (count > 1 ? count : 1); ++i) text += kEraseOne;
  LocalWrite(s, text);
  if (!s.door.localMode) door::SerialSend(s, text);
}

int FileMissing(door::Session& s, std::string_view name) {
  std::unique_ptr<platform::File> file;
  return s.machine.files().Open(name, platform::Access::kRead, platform::Share::kDenyNone, file)
             ? 1
             : 0;
}

}  // namespace inkpost::terminal
