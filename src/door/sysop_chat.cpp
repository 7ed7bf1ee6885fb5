// The caller's page, the sysop's chat with word wrap, and the DOS shell.
//
// Choices of our own:
// - A chat line that reaches the wrap width with no blank typed since it
//   began breaks before the new character; nothing already shown is removed.
//   An Enter there just ends the line.
// - While neither side types, the chat gives the time slice back and watches
//   the carrier, so that a caller who hangs up during a chat ends the call
//   even when the sysop has walked away.
// - The caller's keys are read as GetKey reads them: a cursor or function
//   key's escape sequence is dropped whole, not shown as "[A", and does
//   not end the chat as the caller's lone ESC does.
#include "door/sysop_chat.h"

#include <cctype>

#include "common/text.h"
#include "door/call_log.h"
#include "door/colours.h"
#include "door/input.h"
#include "door/keys.h"
#include "door/output.h"
#include "door/screen_layout.h"
#include "door/serial.h"
#include "door/status_line.h"
#include "door/timekeeping.h"

namespace inkpost::door {

namespace {

using terminal::kWindowLastRow;

constexpr int kPageSeconds = 30;
constexpr int kToneRepeats = 15;
constexpr int kLowToneHz = 523, kHighToneHz = 659;
constexpr int kTimerTickMs = 55;  // one tick of the PC timer, 1/18.2 s
constexpr int kChatWrapWidth = 76;
constexpr std::size_t kWordBufferSize = 90;
// How long each pass of the page looks for the sysop's answer before its second's pause.
constexpr int kPageAnswerWindowMs = 50;
constexpr int kBlank = ' ', kDelete = 127, kLineFeed = 10, kBellByte = 7, kLastCharacter = 255;

using terminal::colour::kCyan;
using terminal::colour::kGreen;
using terminal::colour::kYellow;
constexpr std::string_view kSysopColour = kGreen;
constexpr std::string_view kCallerColour = terminal::colour::kWhite;
constexpr std::string_view kEraseOne = "\b \b";

void Send(Session& s, std::string_view text) {
  if (!s.door.localMode) SerialSend(s, text);
}

// Both screens: the caller's first, as the chat has always done it.
void Show(Session& s, std::string_view text) {
  Send(s, text);
  terminal::LocalWrite(s, text);
}

bool Echoable(int code) {
  return code == key::kBackspace || code == key::kEnter ||
         (code >= kBlank && code <= kLastCharacter);
}

void ClearWordBuffer(ChatLine& line) { line.wordBuffer.assign(kWordBufferSize, ' '); }

// Position (1-based) of the word buffer; positions past its end are dropped.
void PutInWord(ChatLine& line, int position, int code) {
  if (position >= 1 && static_cast<std::size_t>(position) <= line.wordBuffer.size()) {
    line.wordBuffer[position - 1] = static_cast<char>(code);
  }
}

void MoveWordToNewLine(Session& s, ChatLine& line, int erase) {
  if (line.wordIndex <= 0) line.wordIndex = 1;
  PutInWord(line, line.wordIndex, kBlank);
  for (int i = 0; i < erase; ++i) Show(s, kEraseOne);
  if (line.wordIndex != 1) {
    const std::string word = "\r\n" + common::TrimTrailingBlanks(line.wordBuffer);
    Show(s, word);
    ++s.page.lineCount;
  }
  line.column = line.wordIndex - 1;
  line.wordIndex = 0;
  ClearWordBuffer(line);
}

void PlayPageTune(Session& s) {
  for (int i = 0; i < kToneRepeats; ++i) {
    s.machine.speaker().Tone(kLowToneHz, kTimerTickMs);
    s.machine.speaker().Tone(kHighToneHz, kTimerTickMs);
  }
}

}  // namespace

namespace {

void EndPage(Session& s) {
  terminal::AnsiPrint(s, kYellow);
  terminal::NewLines(s, 1);
  if (!s.door.callerExpert) terminal::PressAnyKey(s);
}

}  // namespace

void PageSysop(Session& s) {
  DoorState& d = s.door;
  // Nobody is there to hear it: no thirty seconds of dots for nothing.
  if (!s.machine.HasConsole()) {
    LogEvent(s, "page: no sysop console, the caller was told at once");
    terminal::NewLines(s, 1);
    terminal::AnsiPrint(s, kGreen);
    terminal::DoorPrint(s, d.bbsSysopName + " cannot answer a page now.", terminal::Bell::kOff,
                        terminal::LineEnd::kOn);
    EndPage(s);
    return;
  }
  LogEvent(s, "page");
  terminal::NewLines(s, 1);
  const std::string notice =
      d.graphicsMode ? std::string(terminal::colour::kWhite) + d.bbsSysopName +
                           "\x1b[1;33;40m, Press [\x1b[31mCtrl F10\x1b[33m] To Answer Page"
                     : d.bbsSysopName + ", Press [Ctrl F10] To Answer Page";
  terminal::LocalWrite(s, notice + "\r\n");
  terminal::AnsiPrint(s, kGreen);
  terminal::DoorPrint(s, "\r\nPage Ends In 30 Seconds.  [CTRL K] To Abort", terminal::Bell::kOff,
                      terminal::LineEnd::kOn);
  terminal::AnsiPrint(s, kYellow);
  terminal::DoorPrint(s, "Paging Sysop .", terminal::Bell::kOff, terminal::LineEnd::kOff);
  for (int i = 1; i <= kPageSeconds; ++i) {
    const int code = GetKeyWithin(s, kPageAnswerWindowMs);
    if (code == key::kCtrlK) {
      terminal::NewLines(s, 2);
      return;
    }
    if (code == key::kCtrlF10) {
      terminal::NewLines(s, 1);
      Chat(s);
      terminal::NewLines(s, 2);
      return;
    }
    Send(s, std::string(".") + static_cast<char>(kBellByte));
    if (d.pageBell && i % 2 == 0) {
      PlayPageTune(s);
    } else {
      WaitSeconds(s, 1);
    }
    terminal::LocalWrite(s, ".");
  }
  terminal::NewLines(s, 2);
  terminal::AnsiPrint(s, kGreen);
  terminal::DoorPrint(s, d.bbsSysopName + " is not in at the moment.", terminal::Bell::kOff,
                      terminal::LineEnd::kOn);
  EndPage(s);
}

void Chat(Session& s) {
  DoorState& d = s.door;
  const bool pauseWas = s.page.pauseEnabled;
  s.page.pauseEnabled = false;
  ChatLine line;
  ClearWordBuffer(line);
  d.chatActive = true;
  LogEvent(s, "chat");
  TimeCredit(s, Credit::kStart);
  terminal::AnsiPrint(s, kCyan);
  terminal::DoorPrint(s, "\r\nHi, This is " + d.bbsSysopName + "\r\n", terminal::Bell::kOn,
                      terminal::LineEnd::kOn);

  int code = key::kNone;
  while (code != key::kEsc && code != key::kCtrlX) {
    bool typed = false;
    if (KeyWaiting(s) != 0) {
      typed = true;
      terminal::AnsiPrint(s, kSysopColour);
      while (KeyWaiting(s) != 0) {
        code = GetKey(s);
        if (code == key::kEsc || code == key::kCtrlX) break;
        if (Echoable(code)) ChatEcho(s, line, code);
      }
    }
    if (!d.localMode && SerialRxEmpty(s) == 0) {
      typed = true;
      terminal::AnsiPrint(s, kCallerColour);
      while (SerialRxEmpty(s) == 0) {
        code = ReadCallerKey(s);
        if (Echoable(code)) ChatEcho(s, line, code);
      }
    }
    if (!typed) {
      if (!d.localMode) CarrierCheck(s);
      s.machine.Idle(IdleMilliseconds(s));
    }
  }

  d.chatActive = false;
  d.lastActivityTime = MonotonicSeconds(s);
  TimeCredit(s, Credit::kCredit);
  terminal::AnsiPrint(s, kYellow);
  s.page.pauseEnabled = pauseWas;
}

void ChatEcho(Session& s, ChatLine& line, int ch) {
  const DoorState& d = s.door;
  if (ch == kBlank) {
    ClearWordBuffer(line);
    line.wordIndex = 1;
    if (line.column >= kChatWrapWidth) {
      line.wordIndex = 0;
      ch = key::kEnter;
      line.column = 0;
    }
  }
  const bool erasing = ch == key::kBackspace || ch == kDelete;
  if (ch != kBlank && !erasing && line.wordIndex != 0) {
    PutInWord(line, line.wordIndex, ch);
    ++line.wordIndex;
  }
  if (erasing) {
    if (d.chatActive && line.column > 0) {
      terminal::EraseChars(s, 1);
      --line.column;
      if (line.wordIndex > 0) --line.wordIndex;
    }
    return;
  }
  const bool endsWordlessLine = ch == key::kEnter && line.wordIndex == 0;
  if (line.column >= kChatWrapWidth && !endsWordlessLine) {
    if (line.wordIndex == 0) {
      PutInWord(line, 1, ch);
      line.wordIndex = 2;
      MoveWordToNewLine(s, line, 0);
    } else {
      WrapWord(s, line);
    }
  } else {
    Show(s, std::string(1, static_cast<char>(ch)));
  }
  ++line.column;
  if (ch == key::kEnter) {
    Show(s, std::string(1, static_cast<char>(kLineFeed)));
    line.column = 0;
    line.wordIndex = 0;
    terminal::PagePause(s);
  }
}

// Removes the word being typed and the blank before it, and shows the word
// at the start of the next line.
void WrapWord(Session& s, ChatLine& line) {
  const int index = line.wordIndex <= 0 ? 1 : line.wordIndex;
  MoveWordToNewLine(s, line, index - 1);
}

void DosShell(Session& s) {
  LogEvent(s, "shell");
  TimeCredit(s, Credit::kStart);
  terminal::DoorPrint(s, "\r\n\r\n" + s.door.bbsSysopName + " Has Exited To Dos, Please Wait ...",
                      terminal::Bell::kOn, terminal::LineEnd::kOn);
  const std::string directory = CurrentDirectory(s);
  s.machine.Flush();
  if (s.machine.shell().RunInteractive(s.machine.files().CurrentHostDirectory()) ==
      platform::CommandInterpreter::kRefused)
    LogEvent(s, "shell refused: the sysop's console is the caller's line");
  RestoreDirectory(s, directory);
  terminal::ClearWholeScreen(s);
  DrawStatusLine(s, terminal::status_view::kNormal);
  s.door.lastActivityTime = MonotonicSeconds(s);
  TimeCredit(s, Credit::kCredit);
  terminal::DoorPrint(s, "\r\nI'm Back!", terminal::Bell::kOn, terminal::LineEnd::kOn);
}

// Empty when DOS cannot report the directory; RestoreDirectory then leaves
// the drive and directory as they are.
std::string CurrentDirectory(Session& s) {
  platform::Files& files = s.machine.files();
  const int drive = files.CurrentDrive();
  std::string directory;
  if (drive < 0 || files.CurrentDirectory(drive, directory)) return {};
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
