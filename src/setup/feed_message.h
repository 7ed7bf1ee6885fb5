// A feed's entry as a news message: the headline its title, fitted to the
// 25 characters a new message's headline takes (cut at a word, "..." at
// the end); the text its summary or content as lines of the message file's
// width, then its link. Text that does not fit the lines a message holds
// ends in a line that says it goes on. Characters that code page 437 lacks
// become what `news add` makes of them.
#pragma once

#include <string>
#include <vector>

#include "setup/feed_entries.h"
#include "setup/news_text.h"

namespace inkpost::setup {

// The lines a message takes, so that a bulletin shows every one, the link last.
constexpr int kFeedMessageLines = 99;
constexpr const char* kContinuedWithLink = "... (continued at the link below)";
constexpr const char* kContinued = "... (the rest did not fit)";

struct FeedMessage {
  std::string headline;                     // CP437, at most 25 characters
  std::vector<std::string> lines;           // CP437, each at most 60, a blank one as 60 blanks
  std::vector<UnmappedCharacter> unmapped;  // stored as '?'
};

FeedMessage MessageOf(const FeedEntry& entry);

// The headline fitted: at most 25 characters, cut at a word with "...".
std::string FittedHeadline(const std::string& cp437);

}  // namespace inkpost::setup
