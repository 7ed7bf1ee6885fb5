// The messages the conference's attic keeps (records/attic.h), from the
// set-up tool: every message deleted (K, news delete) or replaced by an
// editor's save, listed, and put back into QUARV.WP one at a time.
#pragma once

#include <ostream>

#include "setup/news_commands.h"
#include "setup/outcome.h"

namespace inkpost::setup {

// One line per message kept, the newest deletion first: number, date and
// time of the message, headline, and when, how and on which node it left.
Outcome ListDeletedNews(const NewsTarget& target, std::ostream& out);

// The newest kept message of that number, back in the conference under its
// number, or the next free one when another message has it; logged as a
// rewrite.
Outcome RestoreNews(const NewsTarget& target, int number, std::ostream& out);

}  // namespace inkpost::setup
