// Paged display of a text file, read in 1024-byte blocks and sent piece by
// piece (a piece ends at a line feed or at the end of its block). The first
// byte may switch paging off ("{") or ask for the any-key prompt ("@"); a
// screen clear in the first piece clears the local window instead of being
// interpreted there.
//
// Deliberate departures: the file is opened before anything is shown, so a
// file that exists but cannot be opened (locked by another node) shows
// nothing, not even a line end; and each block is read for what it really
// holds, so a file that shrinks while it is shown ends the display early
// instead of showing stale bytes (from the system's side, 16 blocks come at
// once: a file cut short in place ends the display within them).
#include "door/file_display.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "door/colours.h"
#include "door/input.h"
#include "door/keys.h"
#include "door/output.h"
#include "door/screen_layout.h"
#include "door/serial.h"
#include "door/status_line.h"

namespace inkpost::terminal {

namespace {

namespace key = door::key;

constexpr std::size_t kBlockSize = 1024;
constexpr std::size_t kBlocksPerSystemRead = 16;
constexpr char kLineFeed = '\n';
constexpr char kNoPaging = '{';
constexpr char kAnyKeyPaging = '@';
constexpr std::string_view kGraphicsSuffix = "G";
constexpr std::string_view kFileColour = colour::kYellow;

enum class Next { kPiece, kRedisplay, kStop };

std::string ChooseFile(door::Session& s, std::string_view name) {
  std::string graphics = std::string(name) + std::string(kGraphicsSuffix);
  if (s.door.graphicsMode && FileMissing(s, graphics) == 0) return graphics;
  return std::string(name);
}

void ApplyFirstCharacter(door::Session& s, char& first) {
  s.page.promptKind = PromptKind::kMore;
  if (first == kNoPaging) {
    s.page.pauseEnabled = false;
    first = '\0';
  } else if (first == kAnyKeyPaging) {
    s.page.promptKind = PromptKind::kAnyKey;
    first = '\0';
  }
}

void ClearLocalWindow(door::Session& s) {
  platform::Video& video = s.machine.video();
  video.ScrollUp(0, 0, kWindowLastRow, platform::Video::kColumns - 1, 0,
                 platform::Video::kDefaultAttribute);
  video.SetCursor(0, 0);
}

// A waiting local key is taken first; a waiting caller byte after it wins.
bool StopKeyTyped(door::Session& s) {
  if (door::PeekKey(s) == key::kNone) return false;
  int code = key::kNone;
  if (door::KeyWaiting(s) != 0) code = door::ReadLocalKey(s);
  if (!s.door.localMode && door::SerialRxEmpty(s) == 0) code = door::SerialReadByte(s);
  return code == key::kCtrlK || code == key::kCtrlX;
}

Next ShowPiece(door::Session& s, char* piece, std::size_t size, bool& firstPieceSeen) {
  std::size_t clearAt = std::string_view::npos;
  if (!firstPieceSeen) {
    firstPieceSeen = true;
    clearAt = std::string_view(piece, size).find(kEraseDisplay);
    ApplyFirstCharacter(s, piece[0]);
  }
  const std::string_view text(piece, size);
  if (!s.door.localMode) door::SerialSend(s, text);
  if (clearAt != std::string_view::npos) {
    std::fill_n(piece + clearAt, kEraseDisplay.size(), '\0');
    ClearLocalWindow(s);
  }
  LocalWrite(s, text);
  if (text.back() == kLineFeed) PagePause(s);
  if (s.page.redisplayRequested) {
    s.page.redisplayRequested = false;
    return Next::kRedisplay;
  }
  if (s.page.promptKind != PromptKind::kAnyKey && StopKeyTyped(s)) {
    s.page.lineCount = 0;
    NewLines(s, 1);
    return Next::kStop;
  }
  return Next::kPiece;
}

// Cuts one block into pieces and shows them while no stop is asked for.
Next ShowBlock(door::Session& s, char* block, std::size_t size, bool& firstPieceSeen) {
  std::size_t pos = 0;
  while (pos < size && !s.page.stopRequested) {
    const void* lineFeed = std::memchr(block + pos, kLineFeed, size - pos);
    const std::size_t end =
        lineFeed ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - block) + 1 : size;
    const Next next = ShowPiece(s, block + pos, end - pos, firstPieceSeen);
    if (next != Next::kPiece) return next;
    pos = end;
  }
  return Next::kPiece;
}

void DisplayLoop(door::Session& s, platform::File& file) {
  const std::int64_t length = std::max<std::int64_t>(file.Size(), 0);
  const auto block = static_cast<std::int64_t>(kBlockSize);
  const std::int64_t blocks = (length + block - 1) / block;
  std::array<char, kBlockSize> buffer{};
  bool firstPieceSeen = false;
  std::int64_t index = 0;
  while (index < blocks && !s.page.stopRequested) {
    const auto want = static_cast<std::size_t>(std::min(block, length - index * block));
    std::size_t got = 0;
    if (file.Read(buffer.data(), want, got) || got == 0) return;
    const Next next = ShowBlock(s, buffer.data(), got, firstPieceSeen);
    if (next == Next::kStop) return;
    if (next == Next::kRedisplay) {
      if (file.Seek(0)) return;
      index = 0;
      continue;
    }
    ++index;
  }
}

}  // namespace

void ShowTextFile(door::Session& s, std::string_view name) {
  const std::string chosen = ChooseFile(s, name);
  const platform::Share share =
      s.door.nodeNumber != 0 ? platform::Share::kDenyNone : platform::Share::kCompatibility;
  std::unique_ptr<platform::File> file;
  if (s.machine.files().Open(chosen, platform::Access::kRead, share, file)) return;

  NewLines(s, 1);
  door::TickStatusClock(s);
  AnsiPrint(s, kFileColour);
  s.page.stopRequested = false;
  s.page.pauseEnabled = true;
  s.page.continuousMode = false;
  s.page.lineCount = 0;
  s.machine.video().ShowCursor(false);

  // The blocks come from the system several at a time: what is shown is a
  // working copy or a file that is replaced whole, never changed in place.
  file->ReadAhead(kBlockSize * kBlocksPerSystemRead);
  DisplayLoop(s, *file);

  file.reset();
  s.page.pauseEnabled = false;
  s.page.stopRequested = false;
  door::DrawStatusLine(s, status_view::kNormal);
  s.machine.video().ShowCursor(true);
  s.page.promptKind = PromptKind::kNone;
  s.page.redisplayRequested = false;
  NewLines(s, 1);
}

}  // namespace inkpost::terminal
