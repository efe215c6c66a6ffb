#pragma once

#include "core/text.h"
#include "memo/text_snapshot.h"

#include <QString>
#include <QStringView>

#include <string_view>

// The only crossing between Qt's strings and Text: through the Windows-1251
// code page, so that every byte the widgets show comes back as the same byte.
namespace charcount::codepage {

QString toQString(std::string_view text);

// A character with no Windows-1251 code becomes '?'.
Text toText(QStringView text);

// What `text` becomes once it has passed through the code page: the same
// string, with '?' for every character that has no code (a surrogate pair
// is one character).
QString withinCodePage(QStringView text);

// True when every character of `text` has a Windows-1251 code.
bool isWithinCodePage(QStringView text);

// What text entered into the text area (typed, pasted, dropped, from an
// input method or a screen reader) becomes there: what comes before its
// first zero character, every line break (CR LF, a lone CR or LF, U+2028,
// U+2029) one CR LF, and every other character through the code page, '?'
// where it has no code.
Text toEnteredText(QStringView text);

// Whether entered text keeps every character of `text` (none is cut off or
// becomes '?'), so that a drag that moves it loses nothing.
bool entersWhole(QStringView text);

// The text area's text as other programs take it (clipboard, drag and
// drop): every CR LF one "\n".
QString toShownText(const memo::TextSnapshot& text);

// The shown text as a screen reader is given it, character for character:
// a character that has nothing to say, which a reader would skip silently
// (a control character other than tab and line feed, and U+0098, which code
// 0x98 stands for), becomes the symbol that names it: Unicode's control
// pictures (U+2400 on, U+2421 for DEL) and U+FFFD, as the area draws 0x98.
QString toReaderText(QString shown);

// The same text as UTF-8, written straight from the bytes, as another
// program asks for it.
QByteArray toShownUtf8(const memo::TextSnapshot& text);

} // namespace charcount::codepage
