#include "MemoAreaAccessibleEvents.h"

#include "MemoArea.h"
#include "codepage/qt_code_page.h"

#include "memo/offset.h"

#include <QAccessible>

#include <algorithm>
#include <utility>

namespace charcount::memoarea {

using charcount::memo::Change;
using charcount::memo::narrowOffset;
using charcount::memo::Offset;

MemoAreaAccessibleEvents::MemoAreaAccessibleEvents(MemoArea* area)
    : area_(area)
    , caret_(area->caret())
    , anchor_(area->anchor())
{
    connect(area, &MemoArea::caretMoved, this, &MemoAreaAccessibleEvents::caretMoved);
}

QString MemoAreaAccessibleEvents::excerpt(Offset from, Offset to) const
{
    // A shown character is at most two stored ones (CR LF), so this many
    // stored characters hold more than TextLimit shown ones.
    constexpr Offset kEnough = 2 * (TextLimit + 1);
    QString text = area_->shownText(from, std::min(to, from + kEnough));
    if (text.size() > TextLimit)
        text.truncate(TextLimit);
    return codepage::toReaderText(std::move(text));
}

void MemoAreaAccessibleEvents::aboutToChange(const Change& change)
{
    removed_.clear();
    if (QAccessible::isActive())
        removed_ = excerpt(change.position, change.position + change.removed);
}

// A change of more than TextLimit characters (a load, a large paste) is
// told with its first TextLimit characters only. Qt's AT-SPI adaptor puts an
// event's whole text into one D-Bus signal: a large text would hold up both
// this program and the reader, and one over the bus's message limit is
// dropped and tells nothing. Cut, the reader still hears that the text
// changed, where, and how the new text begins, and reads on through the
// text interface as it needs.
void MemoAreaAccessibleEvents::changed(const Change& change)
{
    const QString removed = std::move(removed_);
    removed_.clear();
    if (!QAccessible::isActive())
        return;
    const int at = narrowOffset<int>(area_->shownOffset(change.position));
    const QString added = excerpt(change.position, change.position + change.inserted);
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
    const Offset caret = area_->caret();
    const Offset anchor = area_->anchor();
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
