// News from other sites: the entries of an Atom or RSS feed (a URL, a file
// or standard input) added as messages of a conference, oldest first so the
// newest ends on top, each through the same rewrite, lock and call log as
// `news add`, and each only once (imported_ids.h).
//
// What comes from outside is bounded: the fetch (feed_fetch.h), the
// document's size, and the XML, which is read without any declarations of
// its own (xml_document.h). A feed that cannot be had or read whole adds
// nothing; an entry that cannot be used is a warning and the others go in.
#pragma once

#include <ostream>
#include <string>

#include "setup/news_commands.h"
#include "setup/outcome.h"

namespace inkpost::setup {

inline constexpr std::size_t kLargestFeed = 4 * 1024 * 1024;
inline constexpr long kFeedTimeoutSeconds = 30;

struct ImportOptions {
  std::string source;    // http:// or https:// URL, a file, or "-" for standard input
  bool dryRun = false;   // say what would be added; change nothing
  bool rebuild = false;  // rebuild the bulletins after an import that added messages
  long timeoutSeconds = kFeedTimeoutSeconds;
};

// The target's first conference; its web directory, when set, is refreshed
// after an import that added messages. What a dry run would add goes to out;
// the outcome's line says what was done.
Outcome ImportNews(const NewsTarget& target, const ImportOptions& options, std::ostream& out);

}  // namespace inkpost::setup
