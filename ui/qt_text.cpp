#include "qt_text.h"

#include "core/cp1251.h"

#include <algorithm>

namespace charcount::ui {

QString toQString(std::string_view text)
{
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
    return std::all_of(text.begin(), text.end(), [](QChar ch) {
        return cp1251::fromUnicode(ch.unicode()).has_value();
    });
}

} // namespace charcount::ui
