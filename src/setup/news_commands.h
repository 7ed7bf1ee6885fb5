// The news of a board from scripts: list, show, add, delete, rebuild and
// export, through the same message store, lock and builder as the door, so
// a door on another node at the same moment loses nothing.
//
// Messages are named by their number. Text to add comes as lines (CP437 or
// UTF-8); a line longer than 60 characters is wrapped at its last blank
// before the 61st (a word longer than a line is cut), as a caller typing it
// into the entry's 60-character field would break it. What is shown and
// exported is UTF-8.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "setup/outcome.h"

namespace inkpost::setup {

struct NewsTarget {
  std::string boardDirectory;    // where QUARV.CNF lies; the door's directory
  std::vector<int> conferences;  // the conferences to work on
  // A rebuild or a delete refreshes each conference's web files here, when
  // set; webUrl is where they are served (web_command.h).
  std::string webDirectory{};
  std::string webUrl{};
};

// What becomes of a character that code page 437 lacks, after the
// typographic forms have become plain ones: '?', with a warning naming its
// line and column and the outcome kReplaced, or the whole message refused.
enum class Unmapped { kReplaced, kRefused };

// The lines of a message from typed text, or a refusal (too many lines, a
// control character, a character without a CP437 form when so asked).
Outcome MessageLines(std::string_view typed, std::vector<std::string>& lines,
                     Unmapped unmapped = Unmapped::kReplaced);

Outcome ListNews(const NewsTarget& target, std::ostream& out);
Outcome ShowNews(const NewsTarget& target, int number, std::ostream& out);
Outcome AddNews(const NewsTarget& target, const std::string& headline, std::istream& text,
                std::ostream& out, Unmapped unmapped = Unmapped::kReplaced);
Outcome DeleteNews(const NewsTarget& target, int number, std::ostream& out);
Outcome RebuildNews(const NewsTarget& target, std::ostream& out);
// A JSON array: one object per message of every conference of the target.
Outcome ExportNews(const NewsTarget& target, std::ostream& out);

// Every conference that is set up (a name), for --all.
std::vector<int> ConferencesSetUp(const std::string& boardDirectory);

}  // namespace inkpost::setup
