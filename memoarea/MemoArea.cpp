#include "MemoArea.h"

#include "MemoAreaAccessible.h"
#include "MemoAreaAccessibleEvents.h"
#include "codepage/qt_code_page.h"

#include "memo/shown_offsets.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>

#include <algorithm>
#include <cassert>
#include <utility>

namespace charcount::memoarea {

using charcount::memo::Change;
using charcount::memo::narrowOffset;
using charcount::memo::Offset;

MemoArea::MemoArea(QWidget* parent, Offset capacity, Layout layout)
    : QAbstractScrollArea(parent)
    , document_(capacity)
    , glyphs_(font(), kTabStop)
    , screen_(document_, *viewport(), glyphs_, layout)
    , editor_(document_, screen_)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    installMemoAreaAccessibility();
    connect(&editor_, &MemoEditor::caretMoved, this, &MemoArea::caretChanged);
    connect(&editor_, &MemoEditor::editRefused, this, &MemoArea::editRefused);
    // The order in which each change is followed: the lines first, which
    // the caret is placed on, and the signals once everything is in step.
    document_.addWatcher(screen_);
    document_.addWatcher(editor_);
    document_.addWatcher(controller_);
    document_.addWatcher(*this);
}

MemoArea::~MemoArea()
{
    if (accessibleEvents_)
        document_.removeWatcher(*accessibleEvents_);
    document_.removeWatcher(*this);
    document_.removeWatcher(controller_);
    document_.removeWatcher(editor_);
    document_.removeWatcher(screen_);
}

void MemoArea::startAccessibleEvents()
{
    if (accessibleEvents_)
        return;
    accessibleEvents_ = std::make_unique<MemoAreaAccessibleEvents>(this);
    document_.addWatcher(*accessibleEvents_);
}

// The model -------------------------------------------------------------

void MemoArea::aboutToChange(const Change& change)
{
    emit contentsAboutToChange(narrowOffset<qint64>(change.position), narrowOffset<qint64>(change.removed),
                               narrowOffset<qint64>(change.inserted));
}

void MemoArea::changed(const Change& change)
{
    checkKeptOffsets();
    emit contentsChanged(narrowOffset<qint64>(change.position), narrowOffset<qint64>(change.removed),
                         narrowOffset<qint64>(change.inserted));
}

void MemoArea::checkKeptOffsets() const
{
#ifndef NDEBUG
    editor_.checkKeptOffsets();
    controller_.checkKeptOffsets();
    assert(screen_.startOf(screen_.top()) == screen_.top() && "the view's top is not a line's start");
#endif
}

void MemoArea::load(charcount::Text text)
{
    // The text a load replaces is not kept alive for the primary selection.
    controller_.dropPrimarySelection();
    editor_.load(std::move(text));
}

void MemoArea::copy() const
{
    controller_.copy();
}

void MemoArea::cut()
{
    // The copy comes first because it needs the selection that the next call removes.
    copy();
    deleteSelection();
}

void MemoArea::paste()
{
    controller_.paste();
}

void MemoArea::selectAll()
{
    editor_.selectAll();
    controller_.offerPrimarySelection();
}

void MemoArea::caretChanged()
{
    // The rectangle is worked out after any scrolling and before the input method is told to query
    // again. The signal below goes out even when the caret ends where it was.
    updateCaretRect();
    restartBlink();
    viewport()->update();
    // An input method places its window at the caret.
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    emit caretMoved();
}

// Shown characters -------------------------------------------------------

Offset MemoArea::shownLength() const
{
    return charcount::memo::shownLength(document_);
}

Offset MemoArea::shownOffset(Offset offset) const
{
    // In "a", CR, LF, "b", document offset 3 is shown offset 2.
    return charcount::memo::shownOffset(document_, offset);
}

Offset MemoArea::documentOffset(Offset shown) const
{
    return charcount::memo::documentOffset(document_, shown);
}

QString MemoArea::shownText(Offset from, Offset to) const
{
    from = document_.positionAtOrBefore(from);
    to = std::max(from, document_.positionAtOrBefore(to));
    return codepage::toShownText(document_.snapshot(from, to - from));
}

QString MemoArea::selectedText() const
{
    return shownText(selectionStart(), selectionEnd());
}

// Events: what the user does goes to the controller -----------------------

bool MemoArea::event(QEvent* event)
{
    // Keys the area uses are not taken as shortcuts of the window.
    if (event->type() == QEvent::ShortcutOverride && controller_.overridesShortcut(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // firing a shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void MemoArea::keyPressEvent(QKeyEvent* event)
{
    // A key not taken goes on to the widgets around; the scroll area's own
    // scrolling by keys would move a one-line area's view off its line.
    if (controller_.keyPress(event))
        event->accept();
    else if (isOneLine())
        QWidget::keyPressEvent(event);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void MemoArea::inputMethodEvent(QInputMethodEvent* event)
{
    controller_.inputMethod(event);
}

QVariant MemoArea::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // An empty optional hands the query to the base class; a null QVariant inside it still counts
    // as an answer.
    if (std::optional<QVariant> answer = controller_.inputMethodQuery(query))
        return *std::move(answer);
    return QAbstractScrollArea::inputMethodQuery(query);
}

void MemoArea::mousePressEvent(QMouseEvent* event)
{
    controller_.mousePress(event);
}

void MemoArea::mouseMoveEvent(QMouseEvent* event)
{
    controller_.mouseMove(event);
}

void MemoArea::mouseReleaseEvent(QMouseEvent* event)
{
    controller_.mouseRelease(event);
}

void MemoArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    controller_.mouseDoubleClick(event);
}

void MemoArea::wheelEvent(QWheelEvent* event)
{
    // The base class is not called, so the wheel does not reach its hidden scroll bars.
    controller_.wheel(event);
}

void MemoArea::contextMenuEvent(QContextMenuEvent* event)
{
    controller_.contextMenu(event);
}

void MemoArea::dragEnterEvent(QDragEnterEvent* event)
{
    controller_.dragEnter(event);
}

void MemoArea::dragMoveEvent(QDragMoveEvent* event)
{
    controller_.dragMove(event);
}

void MemoArea::dragLeaveEvent(QDragLeaveEvent* /*event*/)
{
    controller_.dragLeave();
}

void MemoArea::dropEvent(QDropEvent* event)
{
    controller_.drop(event);
}

} // namespace charcount::memoarea
