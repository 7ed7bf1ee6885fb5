// Feeds arbitrary bulletin bytes to the console interpreter, in a window and
// with cuts the first bytes choose, and the same bytes one at a time to a
// second console: neither may leave the screen or read outside its input,
// and both must leave the same screen, cursor and colour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/console.h"
#include "platform/fake/fake_machine.h"
#include "platform/video.h"

namespace {

using inkpost::platform::Video;

bool Same(const Video& a, const Video& b) {
  for (int row = 0; row < Video::kRows; ++row) {
    for (int col = 0; col < Video::kColumns; ++col) {
      if (!(a.At(row, col) == b.At(row, col))) return false;
    }
  }
  return a.cursorRow() == b.cursorRow() && a.cursorCol() == b.cursorCol();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int top = data[0] % Video::kRows;
  const int bottom = top + data[1] % (Video::kRows - top);
  const std::size_t step = data[2] % 64 + 1;
  Video whole, bytes;
  inkpost::platform::FakeSpeaker speaker;
  inkpost::platform::Console wholeConsole{whole, speaker}, byteConsole{bytes, speaker};
  for (Video* v : {&whole, &bytes}) {
    v->SetWindow(top, bottom);
    v->SetCursor(top, 0);
  }
  const auto* text = reinterpret_cast<const char*>(data);
  for (std::size_t at = 3; at < size; at += step) {
    const std::size_t n = at + step <= size ? step : size - at;
    wholeConsole.Write(std::string_view(text + at, n));
    for (std::size_t i = at; i < at + n; ++i) byteConsole.Write(std::string_view(text + i, 1));
    if (whole.cursorRow() < 0 || whole.cursorRow() >= Video::kRows || whole.cursorCol() < 0 ||
        whole.cursorCol() >= Video::kColumns)
      std::abort();
    if (!Same(whole, bytes) || wholeConsole.attribute() != byteConsole.attribute()) std::abort();
  }
  return 0;
}
