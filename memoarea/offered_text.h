#pragma once

#include "memo/offset.h"
#include "memo/text_snapshot.h"

#include <QMimeData>
#include <QPointer>

namespace charcount::memoarea {

class MemoArea;

// Text the text area offers on the clipboard or as the X11 primary
// selection. Nothing is encoded until somebody asks: another program gets
// UTF-8 written straight from the text's bytes; a paste into a text area of
// this program takes the bytes themselves, as a snapshot, with no copy.
class OfferedText : public QMimeData {
    Q_OBJECT
public:
    // What was copied: the snapshot taken then.
    explicit OfferedText(charcount::memo::TextSnapshot text);
    // A range of the area's text, read from the area while its text stays
    // as it is: keep() takes it as a snapshot before the text changes.
    OfferedText(const MemoArea* area, charcount::memo::Offset from, charcount::memo::Offset to);

    void keep();
    // The offered text as a snapshot.
    charcount::memo::TextSnapshot snapshot() const;

    QStringList formats() const override;
    bool hasFormat(const QString& type) const override;

protected:
    QVariant retrieveData(const QString& type, QMetaType as) const override;

private:
    QPointer<const MemoArea> area_;
    charcount::memo::Offset from_ = 0;
    charcount::memo::Offset to_ = 0;
    bool kept_ = false;
    charcount::memo::TextSnapshot text_;
};

} // namespace charcount::memoarea
