#pragma once

#include <QByteArray>
#include <QTest>

// The rows of a `character` column with codes the text area draws as marks of
// its own: control characters, DEL, and 0x98, which the code page leaves out.
inline void addMarkedCodeRows()
{
    QTest::addColumn<QByteArray>("character");
    QTest::newRow("0x01") << QByteArray("\x01");
    QTest::newRow("0x1B") << QByteArray("\x1B");
    QTest::newRow("0x1F") << QByteArray("\x1F");
    QTest::newRow("0x7F") << QByteArray("\x7F");
    QTest::newRow("0x98") << QByteArray("\x98");
}
