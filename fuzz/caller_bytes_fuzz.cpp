// Feeds arbitrary caller bytes, cut into reads at the places the first bytes
// choose, to the telnet and UTF-8 filters of a line, to the reading of typed
// UTF-8 on a line without options, to the cursor probe's answers and to the
// grouping of a caller's escape sequences. None may read outside its input;
// neither filter may make more bytes than it was given, typed UTF-8 no more
// than it was given and held, and the probe no more than it took (the line
// relies on each).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "door/caller_sequence.h"
#include "platform/linux/cursor_probe.h"
#include "platform/linux/telnet_filter.h"
#include "platform/linux/typed_utf8.h"
#include "platform/linux/utf8_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = data[0] % 16 + 1;
  inkpost::platform::TelnetFilter telnet;
  inkpost::platform::Utf8Filter utf8;
  inkpost::door::CallerSequence sequence;
  inkpost::platform::TypedUtf8 typed;
  inkpost::platform::CursorProbe probe;
  std::size_t typedIn = 0, typedOut = 0, probeIn = 0;
  std::string besideAnswers;
  for (std::size_t at = 1; at < size; at += step) {
    const std::size_t n = at + step <= size ? step : size - at;
    std::string keys;
    std::string replies;
    telnet.Receive(data + at, n, keys, replies);
    std::string cp437;
    for (char c : keys) utf8.Receive(static_cast<std::uint8_t>(c), cp437);
    if (keys.size() > n || cp437.size() > keys.size()) std::abort();
    std::string read;
    for (char c : keys) typed.Receive(static_cast<std::uint8_t>(c), read);
    typedIn += keys.size();
    typedOut += read.size();
    if (typedOut + typed.held() > typedIn || typed.held() > inkpost::platform::TypedUtf8::kMostHeld)
      std::abort();
    probe.Take(keys, besideAnswers);
    probeIn += keys.size();
    for (char c : cp437) {
      if (sequence.Push(static_cast<std::uint8_t>(c)) != inkpost::door::CallerSequence::Step::kMore)
        sequence = {};
    }
  }
  probe.End(besideAnswers);
  if (besideAnswers.size() > probeIn) std::abort();
  (void)probe.Removal();
  return 0;
}
