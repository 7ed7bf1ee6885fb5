// Line input, the page pause with its "MORE" prompt, and the any-key prompt.
#pragma once

#include <string>
#include <string_view>

#include "door/session.h"

namespace inkpost::terminal {

// The field's length is the most the user may type; the typed line comes back in it.
void InputLine(door::Session& s, std::string& field);
void PagePause(door::Session& s);
// How many lines from now end before the page does: while no key is
// waiting, PagePause only counts them, and CountLines may do it for them.
int LinesBeforePageEnd(const door::Session& s);
void CountLines(door::Session& s, int lines);
void PressAnyKey(door::Session& s);

}  // namespace inkpost::terminal
