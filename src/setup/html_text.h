// HTML reduced to its text, for a news message: paragraphs and line breaks
// kept as lines (a blank line between paragraphs, a list item on a line of
// its own after "- "), entities decoded, scripts and styles dropped, every
// other tag left out and runs of white space made one blank.
#pragma once

#include <string>
#include <string_view>

namespace inkpost::setup {

// UTF-8 in, UTF-8 out; lines end in '\n', none blank at the start or the
// end, never two blank ones in a row.
std::string HtmlText(std::string_view html);

// Plain text likewise: its own line ends kept, blanks within a line made one.
std::string PlainText(std::string_view text);

}  // namespace inkpost::setup
