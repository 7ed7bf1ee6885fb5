// What a bulletin's picture is drawn from: the ANSI text played on an
// 80-column screen of at most kPictureRows rows (cursor moves, wraps and
// line ends all counted), then written out again as plain rows of text and
// colour. The renderer so never meets a cursor move, and its memory is that
// of kPictureRows rows however long or strange the bulletin is.
//
// What the screen does: SGR sets the colours (as on the page); CUU, CUD,
// CUF, CUB, CUP/HVP, EL, ED 2, and save/restore (s, u) move and clear;
// other sequences are read whole and ignored. LF begins the next row, CR
// returns to column 0, TAB goes to the next eighth column, BS steps back,
// BEL shows nothing, SUB ends the text, a form feed is a page break (one
// blank row, the next text at column 0), and other control bytes are
// their glyphs. A 81st character begins the next row. Cursor moves stop at
// the screen's edges; a line end, wrap or page break on the last row ends
// the picture there. No row drawn: empty.
#pragma once

#include <string>
#include <string_view>

namespace inkpost::web {

inline constexpr int kPictureRows = 400;  // 16 pixels a row: 6,400 pixels

std::string PictureText(std::string_view ansi);

}  // namespace inkpost::web
