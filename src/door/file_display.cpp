// Paged display of a text file, read in 1024-byte blocks and sent piece by
// piece (a piece ends at a line feed or at the end of its block; the lines
// before the page's end go as one piece while no key waits). The first
// byte may switch paging off ("{") or ask for the any-key prompt ("@"); a
// screen clear in the first piece clears the local window instead of being
// interpreted there.
//
// Deliberate departures: the file is opened before anything is shown, so a
// file that exists but cannot be opened (locked by another node) shows
// nothing, not even a line end; and each block is read for what it really
// holds, so a file that shrinks while it is shown ends the display early
// instead of showing stale bytes (from the system's side, 64 blocks come at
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
constexpr std::size_t kBlocksPerSystemRead = 64;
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

// How many bytes from `at` finish the escape sequence that a text cut at
// `at` leaves open; 0 when none is open there.
std::size_t SequenceRest(std::string_view text, std::size_t at) {
  constexpr char kEsc = '\x1b';
  constexpr char kFirstFinal = 0x40, kLastFinal = 0x7E;
  if (at == 0 || at >= text.size()) return 0;
  const std::size_t esc = text.rfind(kEsc, at - 1);
  if (esc == std::string_view::npos) return 0;
  if (esc + 1 == at) {
    if (text[at] != '[') return 1;
  } else if (text[esc + 1] != '[') {
    return 0;  // a two-byte sequence, whole
  }
  for (std::size_t i = esc + 2; i < text.size(); ++i) {
    if (text[i] >= kFirstFinal && text[i] <= kLastFinal) return i < at ? 0 : i + 1 - at;
  }
  return text.size() - at;
}

// A waiting local key is taken first; a waiting caller byte after it wins.
bool StopKeyTyped(door::Session& s) {
  if (door::PeekKey(s) == key::kNone) return false;
  int code = key::kNone;
  if (door::KeyWaiting(s) != 0) code = door::ReadLocalKey(s);
  if (!s.door.localMode && door::SerialRxEmpty(s) == 0) code = door::SerialReadByte(s);
  return code == key::kCtrlK || code == key::kCtrlX;
}

// Up to how many lines one piece holds. A key that waits is looked at after
// every line. Otherwise the lines before the one that ends the page go in one
// piece: PagePause would only count them, and a key or a hang-up can only
// come where the port looks at the line, after which the send stops at the
// end of that line.
int LinesPerPiece(door::Session& s, bool firstPieceSeen) {
  // A sysop's function key has no character, but PagePause performs it.
  if (!firstPieceSeen || door::KeyWaiting(s) != 0 || door::SerialRxEmpty(s) == 0) return 1;
  return LinesBeforePageEnd(s) + 1;
}

// How many line feeds text holds, a look for each (lines are short).
int LineFeeds(std::string_view text) {
  int count = 0;
  for (std::size_t at = text.find(kLineFeed); at != std::string_view::npos;
       at = text.find(kLineFeed, at + 1))
    ++count;
  return count;
}

struct Piece {
  std::size_t end;
  int lineFeeds;
};

// The piece of up to `lines` lines from pos: it ends after its last line
// feed, or at the end of the block.
Piece NextPiece(const char* block, std::size_t pos, std::size_t size, int lines) {
  int lineFeeds = 0;
  for (; lineFeeds < lines && pos < size; ++lineFeeds) {
    const void* lineFeed = std::memchr(block + pos, kLineFeed, size - pos);
    if (lineFeed == nullptr) return {size, lineFeeds};
    pos = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - block) + 1;
  }
  return {pos, lineFeeds};
}

// Shows a piece, or as much of it as the line took before the port looked
// at the line (whole lines, unless the caller typed while one waited);
// shown says how much that was.
Next ShowPiece(door::Session& s, char* piece, std::size_t size, int lineFeeds, bool& firstPieceSeen,
               std::size_t& shown) {
  std::size_t clearAt = std::string_view::npos;
  if (!firstPieceSeen) {
    firstPieceSeen = true;
    clearAt = std::string_view(piece, size).find(kEraseDisplay);
    ApplyFirstCharacter(s, piece[0]);
  }
  std::string_view text(piece, size);
  if (!s.door.localMode) text = text.substr(0, door::SerialSendLines(s, text));
  shown = text.size();
  if (clearAt != std::string_view::npos) {
    std::fill_n(piece + clearAt, kEraseDisplay.size(), '\0');
    ClearLocalWindow(s);
  }
  LocalWrite(s, text);
  if (shown < size) lineFeeds = LineFeeds(text);
  const bool endsLine = !text.empty() && text.back() == kLineFeed;
  CountLines(s, lineFeeds - (endsLine ? 1 : 0));
  if (endsLine) PagePause(s);
  if (s.page.redisplayRequested) {
    s.page.redisplayRequested = false;
    return Next::kRedisplay;
  }
  if (s.page.promptKind != PromptKind::kAnyKey && StopKeyTyped(s)) {
    // What the line still holds of the file would go on for minutes at a
    // modem's speed.
    if (!s.door.localMode) door::SerialDropOutput(s);
    // A line cut where the caller typed may end inside a colour sequence:
    // the sysop's screen gets its rest, the caller's line ends it itself.
    LocalWrite(s,
               std::string_view(piece + shown, SequenceRest(std::string_view(piece, size), shown)));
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
    const Piece piece = NextPiece(block, pos, size, LinesPerPiece(s, firstPieceSeen));
    std::size_t shown = 0;
    const Next next =
        ShowPiece(s, block + pos, piece.end - pos, piece.lineFeeds, firstPieceSeen, shown);
    if (next != Next::kPiece) return next;
    pos += shown;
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
