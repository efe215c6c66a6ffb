/*
 * Converts between Qt's UTF-16 strings and the program's one-byte Windows-1251 text. Plain
 * conversions go straight through the cp1251 functions, while toEnteredText also normalizes line
 * breaks to CR LF and toShownText turns them back into single LFs. The two predicates tell
 * beforehand whether a text would lose characters on the way in.
 */
#include "qt_text.h"

#include "core/cp1251.h"

#include <algorithm>
#include <optional>

namespace charcount::ui {

QString toQString(std::string_view text)
{
    // Each byte decodes to one UTF-16 unit, so the size is known and decode() fills the
    // uninitialized buffer completely.
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    cp1251::decode(text, reinterpret_cast<char16_t*>(result.data()));
    return result;
}

Text toText(QStringView text)
{
    return cp1251::encode({reinterpret_cast<const char16_t*>(text.utf16()),
                           static_cast<std::size_t>(text.size())});
}

QString withinCodePage(QStringView text)
{
    const Text encoded = toText(text);
    return toQString(encoded);
}

bool isWithinCodePage(QStringView text)
{
    // Units are tested one by one, so a surrogate pair fails: neither half has a code.
    return std::all_of(text.begin(), text.end(), [](QChar ch) {
        return cp1251::fromUnicode(ch.unicode()).has_value();
    });
}

Text toEnteredText(QStringView text)
{
    // What enters ends at its first zero character, as a loaded file's text
    // does: the text never holds one.
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    const qsizetype size = zero >= 0 ? zero : text.size();
    Text entered;
    // Only a first estimate: a lone LF grows to two bytes, so the text may outgrow it.
    entered.reserve(static_cast<std::size_t>(size));
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch == u'\r' || ch == u'\n' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator) {
            // CR LF is taken as one break, so "a\r\nb" gives one CR LF, while "\n\r" gives two.
            if (ch == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            entered += "\r\n";
        } else if (QChar::isHighSurrogate(ch) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            // A surrogate pair is one character to the user, so it becomes one '?' and not two. An
            // unpaired half falls to the lookup below and also gives one.
            ++i;
            entered += '?';
        } else {
            const std::optional<unsigned char> code = cp1251::fromUnicode(ch);
            entered += code ? static_cast<char>(*code) : '?';
        }
    }
    return entered;
}

bool entersWhole(QStringView text)
{
    // A lone LF passes, as it has a code; U+2028 does not, though toEnteredText makes a break of
    // both.
    return !text.contains(QChar(u'\0')) && isWithinCodePage(text);
}

QString toShownText(std::string_view text)
{
    QString shown(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(shown.data());
    char16_t* const begin = out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR is skipped and the LF after it is written on the next pass: the four bytes of
        // "a\r\nb" show as three characters. A CR without an LF is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        *out++ = cp1251::toUnicode(static_cast<unsigned char>(text[i]));
    }
    // The buffer was sized for a text without CR LF pairs, so the unwritten tail is cut off.
    shown.truncate(out - begin);
    return shown;
}

} // namespace charcount::ui
