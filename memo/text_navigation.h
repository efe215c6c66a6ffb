#pragma once

#include "document.h"
#include "offset.h"

#include <utility>

// Where the caret goes by words and lines, and what a double or triple click
// selects, in document offsets: a line break (CR LF) is one step of two
// characters, and no result stands between its CR and its LF.
namespace charcount::memo {

// The start of the next word after `offset` (Ctrl+Right): past the rest of
// its word or signs and the spaces after them; over a line break, the next
// line's start.
Offset nextWord(const Document& document, Offset offset);
// The start of the word before `offset` (Ctrl+Left), over the spaces before
// it; over a line break, the break's start.
Offset previousWord(const Document& document, Offset offset);
// The run of one class that holds the character at `offset` (a double
// click): at a line's end the run before it; on an empty line nothing.
std::pair<Offset, Offset> wordAround(const Document& document, Offset offset);
// The hard line holding `offset` with its line break (a triple click).
std::pair<Offset, Offset> lineAround(const Document& document, Offset offset);

} // namespace charcount::memo
