#include "offered_text.h"

#include "MemoArea.h"
#include "codepage/qt_code_page.h"

#include <utility>

namespace charcount::memoarea {

namespace {

const QString kPlainText = QStringLiteral("text/plain");

} // namespace

OfferedText::OfferedText(charcount::memo::TextSnapshot text)
    : kept_(true)
    , text_(std::move(text))
{
}

OfferedText::OfferedText(const MemoArea* area, charcount::memo::Offset from, charcount::memo::Offset to)
    : area_(area)
    , from_(from)
    , to_(to)
{
}

void OfferedText::keep()
{
    if (!kept_ && !area_.isNull())
        text_ = area_->document().snapshot(from_, to_ - from_);
    kept_ = true;
}

charcount::memo::TextSnapshot OfferedText::snapshot() const
{
    if (kept_ || area_.isNull())
        return text_;
    return area_->document().snapshot(from_, to_ - from_);
}

QStringList OfferedText::formats() const
{
    return {kPlainText};
}

bool OfferedText::hasFormat(const QString& type) const
{
    return type == kPlainText;
}

QVariant OfferedText::retrieveData(const QString& type, QMetaType as) const
{
    if (type != kPlainText)
        return {};
    // Bytes are asked for by the window system for another program: UTF-8
    // then, without the text passing through a QString twice its size.
    if (as.id() == QMetaType::QByteArray)
        return codepage::toShownUtf8(snapshot());
    return codepage::toShownText(snapshot());
}

} // namespace charcount::memoarea
