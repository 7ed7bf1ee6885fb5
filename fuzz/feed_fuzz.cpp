// Feeds arbitrary bytes, as a damaged or hostile news feed, to the reading
// of a feed and the making of its messages. It may not read outside its
// input, and every message it makes is one the message file can hold: a
// headline of at most 25 characters, at most 99 lines of at most 60, no
// control character and no byte 255 but as a whole blank line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/linux/xml_document.h"
#include "setup/feed_entries.h"
#include "setup/feed_message.h"

namespace {

bool Storable(std::string_view text, std::size_t width) {
  if (text.size() > width) return false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || u == 0xFF) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  inkpost::platform::XmlElement root;
  if (!inkpost::platform::ParseXml(document, {}, root).empty()) return 0;
  inkpost::setup::Feed feed;
  if (!inkpost::setup::FeedOf(document, root, feed).empty()) return 0;
  for (const inkpost::setup::FeedEntry& entry : feed.entries) {
    const inkpost::setup::FeedMessage m = inkpost::setup::MessageOf(entry);
    if (!Storable(m.headline, 25) || m.lines.size() > 99) std::abort();
    for (const auto& line : m.lines)
      if (!Storable(line, 60)) std::abort();
  }
  return 0;
}
