#pragma once

#include "document.h"

#include <cstddef>
#include <utility>

// Where the caret goes by words and lines, and what a double or triple click
// selects, in document offsets: a line break (CR LF) is one step of two
// characters, and no result stands between its CR and its LF.
namespace charcount::memo {

// `offset` taken into the text: past the end the end, between CR and LF
// the line break's start.
std::size_t settled(const Document& document, std::size_t offset);

// The start of the next word after `offset` (Ctrl+Right): past the rest of
// its word or signs and the spaces after them; over a line break, the next
// line's start.
std::size_t nextWord(const Document& document, std::size_t offset);
// The start of the word before `offset` (Ctrl+Left), over the spaces before
// it; over a line break, the break's start.
std::size_t previousWord(const Document& document, std::size_t offset);
// The run of one class that holds the character at `offset` (a double
// click): at a line's end the run before it; on an empty line nothing.
std::pair<std::size_t, std::size_t> wordAround(const Document& document, std::size_t offset);
// The hard line holding `offset` with its line break (a triple click).
std::pair<std::size_t, std::size_t> lineAround(const Document& document, std::size_t offset);

} // namespace charcount::memo
