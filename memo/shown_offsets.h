#pragma once

#include "document.h"
#include "offset.h"

// Shown offsets count each line break as one "\n", as other programs and
// assistive technology see the text; document offsets count its CR LF as two.
namespace charcount::memo {

Offset shownLength(const Document& document);
// An offset between CR and LF is taken as the line break's start; one past
// the end as the end.
Offset shownOffset(const Document& document, Offset offset);
// The document offset of a shown one; past the end, the end.
Offset documentOffset(const Document& document, Offset shown);

} // namespace charcount::memo
