// The entries of a news feed, from its XML: Atom 1.0, RSS 2.0 and RSS 1.0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/xml_document.h"

namespace inkpost::setup {

struct FeedText {
  std::string text;   // UTF-8
  bool html = false;  // markup to reduce to text, entities and all
};

struct FeedEntry {
  std::string key;  // what marks it imported: its id, or its link when it has none
  FeedText title;
  FeedText body;  // the summary, or the content when there is none
  std::string link;
  std::optional<std::int64_t> published;  // seconds since 1970 UTC; else updated
};

struct Feed {
  std::string format;                // "Atom", "RSS 2.0", "RSS 1.0"
  std::vector<FeedEntry> entries;    // in the feed's order
  std::vector<std::string> skipped;  // entries that could not be used, one line each
};

// Empty when the document (read into root) is a feed of a kind read here;
// otherwise why not.
std::string FeedOf(std::string_view document, const platform::XmlElement& root, Feed& feed);

}  // namespace inkpost::setup
