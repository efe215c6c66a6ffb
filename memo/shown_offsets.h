#pragma once

#include "document.h"

#include <cstddef>

// Shown offsets count each line break as one "\n", as other programs and
// assistive technology see the text; document offsets count its CR LF as two.
namespace charcount::memo {

std::size_t shownLength(const Document& document);
// An offset between CR and LF is taken as the line break's start; one past
// the end as the end.
std::size_t shownOffset(const Document& document, std::size_t offset);
// The document offset of a shown one; past the end, the end.
std::size_t documentOffset(const Document& document, std::size_t shown);

} // namespace charcount::memo
