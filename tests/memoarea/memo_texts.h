#pragma once

#include "text_bytes.h"

#include "memoarea/MemoArea.h"

#include "core/text.h"

#include <QByteArray>

#include <cstddef>

using charcount::memoarea::MemoArea;

// Texts of the text area's tests, written as bytes so that a test does not
// depend on the source file's encoding.

// The text area's whole text.
inline QByteArray bytes(const MemoArea& area)
{
    const charcount::Text text = area.document().text();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// `count` lines of "line N" with CR LF between them.
inline QByteArray numberedLines(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += "\r\n";
        text += "line " + QByteArray::number(i);
    }
    return text;
}
