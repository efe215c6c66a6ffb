#include "MemoAreaAccessibleEvents.h"

#include "MemoArea.h"
#include "codepage/qt_code_page.h"

#include "memo/offset.h"

#include <QAccessible>

#include <algorithm>
#include <utility>

namespace charcount::memoarea {

using charcount::memo::narrowOffset;
using charcount::memo::offsetFrom;

MemoAreaAccessibleEvents::MemoAreaAccessibleEvents(MemoArea* area)
    : area_(area)
    , caret_(area->caret())
    , anchor_(area->anchor())
{
    connect(area, &MemoArea::contentsAboutToChange, this,
            [this](qint64 position, qint64 removed, qint64) { aboutToChange(position, removed); });
    connect(area, &MemoArea::contentsChanged, this,
            [this](qint64 position, qint64, qint64 inserted) { changed(position, inserted); });
    connect(area, &MemoArea::caretMoved, this, &MemoAreaAccessibleEvents::caretMoved);
}

QString MemoAreaAccessibleEvents::excerpt(qint64 from, qint64 to) const
{
    // A shown character is at most two stored ones (CR LF), so this many
    // stored characters hold more than TextLimit shown ones.
    constexpr qint64 kEnough = 2 * (TextLimit + 1);
    // The signals' offsets, in the text as it is when each is sent.
    const charcount::memo::Offset size = area_->document().size();
    QString text = area_->shownText(offsetFrom(from, size), offsetFrom(std::min(to, from + kEnough), size));
    if (text.size() > TextLimit)
        text.truncate(TextLimit);
    return codepage::toReaderText(std::move(text));
}

void MemoAreaAccessibleEvents::aboutToChange(qint64 position, qint64 removed)
{
    removed_.clear();
    if (QAccessible::isActive())
        removed_ = excerpt(position, position + removed);
}

// A change of more than TextLimit characters (a load, a large paste) is
// told with its first TextLimit characters only. Qt's AT-SPI adaptor puts an
// event's whole text into one D-Bus signal: a large text would hold up both
// this program and the reader, and one over the bus's message limit is
// dropped and tells nothing. Cut, the reader still hears that the text
// changed, where, and how the new text begins, and reads on through the
// text interface as it needs.
void MemoAreaAccessibleEvents::changed(qint64 position, qint64 inserted)
{
    const QString removed = std::move(removed_);
    removed_.clear();
    if (!QAccessible::isActive())
        return;
    const int at = narrowOffset<int>(area_->shownOffset(offsetFrom(position, area_->document().size())));
    const QString added = excerpt(position, position + inserted);
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(area_, at, added);
        QAccessible::updateAccessibility(&event);
    } else if (added.isEmpty()) {
        QAccessibleTextRemoveEvent event(area_, at, removed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(area_, at, removed, added);
        QAccessible::updateAccessibility(&event);
    }
}

void MemoAreaAccessibleEvents::caretMoved()
{
    const charcount::memo::Offset caret = area_->caret();
    const charcount::memo::Offset anchor = area_->anchor();
    if (caret == caret_ && anchor == anchor_)
        return;
    const bool moved = caret != caret_;
    const bool hadSelection = caret_ != anchor_;
    caret_ = caret;
    anchor_ = anchor;
    if (!QAccessible::isActive())
        return;
    const int shownCaret = narrowOffset<int>(area_->shownOffset(caret));
    if (moved) {
        QAccessibleTextCursorEvent event(area_, shownCaret);
        QAccessible::updateAccessibility(&event);
    }
    // A selection that was there and is gone is told too, as an empty one.
    if (caret != anchor || hadSelection) {
        const int shownAnchor = narrowOffset<int>(area_->shownOffset(anchor));
        QAccessibleTextSelectionEvent event(area_, std::min(shownCaret, shownAnchor),
                                            std::max(shownCaret, shownAnchor));
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace charcount::memoarea
