#include "qt_code_page.h"

#include "core/cp1251.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>

namespace charcount::codepage {

QString toQString(std::string_view text)
{
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    cp1251::decode(text, reinterpret_cast<char16_t*>(result.data()));
    return result;
}

Text toText(QStringView text)
{
    return cp1251::encode({reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())});
}

QString withinCodePage(QStringView text)
{
    const Text encoded = toText(text);
    return toQString(encoded);
}

bool isWithinCodePage(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar ch) { return cp1251::fromUnicode(ch.unicode()).has_value(); });
}

namespace {

// The codes that entered text may need more for than the code page: what a
// line break, a zero or a character without a code becomes.
constexpr char kNeedsMore[] = {'\r', '\n', '\0', '?'};

} // namespace

Text toEnteredText(QStringView text)
{
    // Most text holds none of the characters that need more than the code
    // page's vector encoding (line breaks, zero, those without a code): a
    // '?' in it may be one, and takes the path below.
    Text encoded = toText(text);
    const std::string_view plain = encoded;
    if (std::all_of(std::begin(kNeedsMore), std::end(kNeedsMore),
                    [&](char c) { return plain.find(c) == std::string_view::npos; }))
        return encoded;
    encoded = {};
    // What enters ends at its first zero character, as a loaded file's text
    // does: the text never holds one.
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    const qsizetype size = zero >= 0 ? zero : text.size();
    Text entered;
    entered.reserve(static_cast<std::size_t>(size));
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch == u'\r' || ch == u'\n' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator) {
            if (ch == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            entered += "\r\n";
        } else if (QChar::isHighSurrogate(ch) && i + 1 < size && text[i + 1].isLowSurrogate()) {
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
    return !text.contains(QChar(u'\0')) && isWithinCodePage(text);
}

// The text a snapshot shows: every CR dropped, since the text area's text
// holds CR only before LF.
QString toShownText(const memo::TextSnapshot& text)
{
    QString shown(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(shown.data());
    char16_t* const begin = out;
    text.forEachSpan([&](std::string_view span) {
        for (const char c : span)
            if (c != '\r')
                *out++ = cp1251::toUnicode(static_cast<unsigned char>(c));
    });
    shown.truncate(out - begin);
    return shown;
}

QString toReaderText(QString shown)
{
    constexpr char16_t kControlPictures = 0x2400;
    constexpr char16_t kDeletePicture = 0x2421;
    for (QChar& c : shown) {
        const char16_t code = c.unicode();
        if (code < 0x20 && code != u'\t' && code != u'\n')
            c = QChar(static_cast<char16_t>(kControlPictures + code));
        else if (code == 0x7F)
            c = QChar(kDeletePicture);
        else if (code == 0x98)
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

namespace {

// Each code's UTF-8 bytes, and how many there are (0 for CR, which is not
// shown).
struct Utf8Table {
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<unsigned char, 256> length{};
};

Utf8Table makeUtf8Table()
{
    Utf8Table table;
    for (int code = 0; code < 256; ++code) {
        const char16_t u = cp1251::toUnicode(static_cast<unsigned char>(code));
        auto& out = table.bytes[static_cast<std::size_t>(code)];
        unsigned char& length = table.length[static_cast<std::size_t>(code)];
        if (code == '\r') {
            length = 0;
        } else if (u < 0x80) {
            out[0] = static_cast<char>(u);
            length = 1;
        } else if (u < 0x800) {
            out[0] = static_cast<char>(0xC0 | (u >> 6));
            out[1] = static_cast<char>(0x80 | (u & 0x3F));
            length = 2;
        } else {
            out[0] = static_cast<char>(0xE0 | (u >> 12));
            out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out[2] = static_cast<char>(0x80 | (u & 0x3F));
            length = 3;
        }
    }
    return table;
}

} // namespace

QByteArray toShownUtf8(const memo::TextSnapshot& text)
{
    static const Utf8Table table = makeUtf8Table();
    // Sized first, so that a large text is written once, into its place.
    qsizetype size = 0;
    text.forEachSpan([&](std::string_view span) {
        for (const char c : span)
            size += table.length[static_cast<unsigned char>(c)];
    });
    QByteArray shown(size, Qt::Uninitialized);
    char* out = shown.data();
    text.forEachSpan([&](std::string_view span) {
        for (const char c : span) {
            const auto code = static_cast<unsigned char>(c);
            if (code < 0x80 && code != '\r') {
                *out++ = c;
                continue;
            }
            std::memcpy(out, table.bytes[code].data(), table.length[code]);
            out += table.length[code];
        }
    });
    return shown;
}

} // namespace charcount::codepage
