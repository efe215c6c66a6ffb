#pragma once

#include "core/text.h"

#include <QByteArray>

#include <cstddef>

// Texts of the QtTest programs, written as bytes so that a test does not
// depend on the source file's encoding.

inline charcount::Text asText(const QByteArray& b)
{
    return charcount::Text(b.constData(), static_cast<std::size_t>(b.size()));
}

inline QByteArray asBytes(const charcount::Text& t)
{
    return QByteArray(t.data(), static_cast<qsizetype>(t.size()));
}
