#pragma once

#include "memo/document.h"
#include "memo/text_snapshot.h"

#include "core/text.h"

#include <string>
#include <string_view>

// The text of a Document, or of a snapshot of one, whole, as a string a test
// can compare.

inline std::string textOf(const charcount::memo::Document& document)
{
    const charcount::Text text = document.text();
    return std::string(text.begin(), text.end());
}

inline std::string textOf(const charcount::memo::TextSnapshot& snapshot)
{
    std::string text;
    snapshot.forEachSpan([&](std::string_view span) { text += span; });
    return text;
}
