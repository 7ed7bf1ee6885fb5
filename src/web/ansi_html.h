// An ANSI file as the text of an HTML page: what a PC text screen shows of
// it, as text a browser, a search engine and a screen reader can read.
//
// - SGR sequences set the colours (0 reset, 1 bright, 5 blink, 7 reverse,
//   22/25/27 their ends, 30-37 and 39, 40-47 and 49); any other escape
//   sequence is read whole and ignored (no cursor moves: a bulletin is
//   text that flows).
// - Bytes are code page 437, written as UTF-8 (byte 255 is the no-break
//   space). Control bytes show as the PC shows them through DOS: LF ends
//   the line, TAB goes on to the next eighth column, CR, BS and BEL show
//   nothing, SUB (26) ends the text as it ends a DOS TYPE, a form feed (a
//   bulletin's trailer) is a page break: the line ends and a blank one
//   follows; the others are their glyphs.
// - The screen is 80 columns: the 81st character of a line begins the next.
// - A run of one colour is <span class="fN bM">, N the PC foreground 0-15,
//   M the background 0-7, with " blink" added; light grey on black without
//   blink, the screen's own colours, is bare text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace inkpost::web {

inline constexpr int kScreenColumns = 80;

// A place in the page that a link can name: an empty element of this id
// where the byte at offset begins (offsets in ascending order).
struct Anchor {
  std::size_t offset = 0;
  std::string id;
};

std::string AnsiToHtml(std::string_view ansi, const std::vector<Anchor>& anchors = {});

// Text with &, < and > escaped (and " for attribute values).
void AppendEscaped(std::string& out, std::string_view utf8);

}  // namespace inkpost::web
