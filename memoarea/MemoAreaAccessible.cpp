#include "MemoAreaAccessible.h"

#include "MemoArea.h"
#include "codepage/qt_code_page.h"

#include "memo/text_navigation.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace charcount::memoarea {

using charcount::memo::kNoOffset;
using charcount::memo::narrowOffset;
using charcount::memo::Offset;
using charcount::memo::offsetFrom;
using codepage::toReaderText;

namespace {

QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    if (className != QLatin1String(MemoArea::staticMetaObject.className()))
        return nullptr;
    auto* area = qobject_cast<MemoArea*>(object);
    return area == nullptr ? nullptr : new MemoAreaAccessible(area);
}

} // namespace

void installMemoAreaAccessibility()
{
    // Qt keeps one entry per factory however often it is installed.
    QAccessible::installFactory(accessibleFor);
}

MemoAreaAccessible::MemoAreaAccessible(MemoArea* area)
    : QAccessibleWidget(area, QAccessible::EditableText)
{
    area->startAccessibleEvents();
}

const MemoArea* MemoAreaAccessible::area() const
{
    return static_cast<const MemoArea*>(object());
}

MemoArea* MemoAreaAccessible::area()
{
    return static_cast<MemoArea*>(object());
}

void* MemoAreaAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MemoAreaAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = !area()->isOneLine();
    state.selectableText = true;
    return state;
}

void MemoAreaAccessible::setText(QAccessible::Text type, const QString& text)
{
    if (type != QAccessible::Value)
        return QAccessibleWidget::setText(type, text);
    area()->replace(0, area()->document().size(), text);
}

// Offsets -----------------------------------------------------------------

int MemoAreaAccessible::characterCount() const
{
    return narrowOffset<int>(area()->shownLength());
}

Offset MemoAreaAccessible::toDocument(int shown) const
{
    return area()->documentOffset(offsetFrom(shown, area()->shownLength()));
}

int MemoAreaAccessible::toShown(Offset offset) const
{
    return narrowOffset<int>(area()->shownOffset(offset));
}

QString MemoAreaAccessible::text(int startOffset, int endOffset) const
{
    // -1 as the end is the text's end, as AT-SPI asks for it.
    const int count = characterCount();
    if (endOffset < 0 || endOffset > count)
        endOffset = count;
    startOffset = std::max(startOffset, 0);
    if (startOffset >= endOffset)
        return {};
    return toReaderText(area()->shownText(toDocument(startOffset), toDocument(endOffset)));
}

// Caret and selection -------------------------------------------------------

int MemoAreaAccessible::cursorPosition() const
{
    return toShown(area()->caret());
}

void MemoAreaAccessible::setCursorPosition(int position)
{
    area()->setCaret(toDocument(position));
}

int MemoAreaAccessible::selectionCount() const
{
    return area()->hasSelection() ? 1 : 0;
}

void MemoAreaAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !area()->hasSelection())
        return;
    *startOffset = toShown(area()->selectionStart());
    *endOffset = toShown(area()->selectionEnd());
}

// The area has one selection: adding one replaces it, as in Qt's text fields.
void MemoAreaAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void MemoAreaAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0 && area()->hasSelection())
        area()->setCaret(area()->caret());
}

void MemoAreaAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        area()->setSelection(toDocument(startOffset), toDocument(endOffset));
}

// Geometry ------------------------------------------------------------------

QRect MemoAreaAccessible::characterRect(int offset) const
{
    // A range's extents ask this of each of its characters: one far from the
    // screen, or past the text's end, is answered without a look at the text.
    const auto [first, after] = area()->placedShown();
    if (offset < 0 || static_cast<Offset>(offset) < first || static_cast<Offset>(offset) >= after)
        return {};
    const QRect rect = area()->characterRect(toDocument(offset));
    return rect.isNull() ? QRect() : rect.translated(area()->mapToGlobal(QPoint(0, 0)));
}

int MemoAreaAccessible::offsetAtPoint(const QPoint& point) const
{
    // The area answers where a click would put the caret: the nearest place
    // between two characters. The character under the point is the one after
    // that place or the one before it, whichever holds the point.
    const QPoint local = area()->mapFromGlobal(point);
    const Offset place = area()->offsetAt(local);
    if (place == kNoOffset)
        return -1;
    const int shown = toShown(place);
    if (place == 0 || area()->characterRect(place).contains(local))
        return shown;
    // The character before: a line break's is its CR.
    const charcount::memo::Document& document = area()->document();
    const Offset before = document.previousPosition(place);
    return area()->characterRect(before).contains(local) ? shown - 1 : shown;
}

// As Qt's line edits do it: the view follows the caret, so the caret goes to
// the end and then to the start.
void MemoAreaAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    area()->setCaret(toDocument(endIndex));
    area()->setCaret(toDocument(startIndex));
}

// Plain text: no attributes anywhere, so the whole text is one run. A
// reader takes the runs as the pieces it speaks (Orca reads a line run by
// run): an empty run at each offset would lose a line's last character.
QString MemoAreaAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    const int count = characterCount();
    if (askedOffset(offset, count) < 0) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return {};
}

// Text by boundary ------------------------------------------------------------

// Lines are the lines as shown, each soft-wrapped part of a line one line,
// as Up and Down move through them; a line ends after its "\n". Paragraphs
// are the lines between line breaks, with their "\n".
MemoAreaAccessible::Item MemoAreaAccessible::itemAt(int offset, QAccessible::TextBoundaryType type) const
{
    // Each kind converts the shown offset once: on a large text finding
    // where a shown offset is costs more than all the rest.
    const charcount::memo::Document& document = area()->document();
    const int count = characterCount();
    switch (type) {
    case QAccessible::CharBoundary: {
        if (offset >= count)
            return {count, count, {}};
        const Offset at = toDocument(offset);
        const QString character = toReaderText(area()->shownText(at, document.nextPosition(at)));
        return {offset, offset + 1, character};
    }
    case QAccessible::WordBoundary:
        return foundItem(offset, QTextBoundaryFinder::Word);
    case QAccessible::SentenceBoundary:
        return foundItem(offset, QTextBoundaryFinder::Sentence);
    case QAccessible::LineBoundary: {
        const auto [start, end] = area()->visualLineAround(toDocument(offset));
        return storedItem(start, end);
    }
    case QAccessible::ParagraphBoundary: {
        const auto [start, end] = charcount::memo::lineAround(document, toDocument(offset));
        return storedItem(start, end);
    }
    case QAccessible::NoBoundary:
        break;
    }
    return storedItem(0, document.size());
}

MemoAreaAccessible::Item MemoAreaAccessible::storedItem(Offset from, Offset to) const
{
    return {toShown(from), toShown(to), toReaderText(area()->shownText(from, to))};
}

// Words and sentences by Unicode's rules. A sentence is a sentence, or what
// lies between two. A word runs from its start to the next word's start, the
// spaces and punctuation after it included, as screen readers take words on
// the desktop's accessibility bus and UI Automation does: Orca tells what a
// Ctrl+Right passed over from the word it started in.
MemoAreaAccessible::Item MemoAreaAccessible::foundItem(int offset, int finderType) const
{
    const int count = characterCount();
    if (offset >= count)
        return {count, count, {}};
    const charcount::memo::Document& document = area()->document();
    const Offset at = toDocument(offset);
    const Offset reach = BoundaryReach;
    const Offset storedFrom = at - std::min(at, reach);
    const Offset storedTo = std::min(document.size(), at + reach + 2);
    const QString around = area()->shownText(storedFrom, storedTo);
    const int from = toShown(storedFrom);
    QTextBoundaryFinder finder(static_cast<QTextBoundaryFinder::BoundaryType>(finderType), around);
    const QTextBoundaryFinder::BoundaryReasons ends =
        finderType == QTextBoundaryFinder::Word ? QTextBoundaryFinder::StartOfItem
                                                : QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    const auto endsItem = [&finder, ends] { return finder.isAtBoundary() && (finder.boundaryReasons() & ends); };
    finder.setPosition(offset - from);
    while (finder.position() > 0 && !endsItem())
        finder.toPreviousBoundary();
    const int start = finder.position();
    finder.setPosition(offset - from);
    do
        finder.toNextBoundary();
    while (finder.position() >= 0 && finder.position() < around.size() && !endsItem());
    const int end = finder.position() < 0 ? static_cast<int>(around.size()) : finder.position();
    return {from + start, from + end, toReaderText(around.mid(start, end - start))};
}

QString MemoAreaAccessible::textOf(Item item, int* startOffset, int* endOffset)
{
    *startOffset = item.start;
    *endOffset = item.end;
    return item.text;
}

int MemoAreaAccessible::askedOffset(int offset, int count)
{
    if (offset == -1)
        return count;
    return offset >= 0 && offset <= count ? offset : -1;
}

QString MemoAreaAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    *startOffset = *endOffset = -1;
    const int count = characterCount();
    offset = askedOffset(offset, count);
    if (offset < 0)
        return {};
    // At the text's end, the word or sentence that ends there, as in Qt's
    // text fields.
    if (offset == count && count > 0
        && (boundaryType == QAccessible::WordBoundary || boundaryType == QAccessible::SentenceBoundary))
        offset = count - 1;
    return textOf(itemAt(offset, boundaryType), startOffset, endOffset);
}

QString MemoAreaAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                             int* endOffset) const
{
    *startOffset = *endOffset = -1;
    const int count = characterCount();
    offset = askedOffset(offset, count);
    if (offset < 0)
        return {};
    const Item at = itemAt(offset, boundaryType);
    if (at.start == 0)
        return {};
    return textOf(itemAt(at.start - 1, boundaryType), startOffset, endOffset);
}

QString MemoAreaAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const
{
    *startOffset = *endOffset = -1;
    const int count = characterCount();
    offset = askedOffset(offset, count);
    if (offset < 0)
        return {};
    const Item at = itemAt(offset, boundaryType);
    if (at.end >= count)
        return {};
    return textOf(itemAt(at.end, boundaryType), startOffset, endOffset);
}

// Editing -----------------------------------------------------------------------

void MemoAreaAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    const Offset from = toDocument(std::min(startOffset, endOffset));
    const Offset to = toDocument(std::max(startOffset, endOffset));
    // Nothing to change leaves the caret where it is.
    if (from == to && text.isEmpty())
        return;
    area()->replace(from, to, text);
}

void MemoAreaAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void MemoAreaAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

} // namespace charcount::memoarea
