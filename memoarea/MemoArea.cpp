#include "MemoArea.h"

#include "MemoAreaAccessible.h"
#include "qt_text.h"

#include "memo/shown_offsets.h"
#include "memo/text_navigation.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>

#include <algorithm>
#include <cassert>
#include <utility>

using charcount::memo::Change;
using charcount::memo::EditKind;
using charcount::memo::moved;
using charcount::memo::narrowOffset;
using charcount::memo::Offset;

MemoArea::MemoArea(QWidget* parent, Offset capacity)
    : QAbstractScrollArea(parent)
    , document_(capacity)
    , glyphs_(font(), kTabStop)
    , screen_(document_, *viewport(), glyphs_)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    charcount::ui::installMemoAreaAccessibility();
    document_.setChangeListener([this](const Change& change) { changed(change); });
    document_.setAboutToChangeListener([this](const Change& change) {
        controller_.keepPrimarySelection();
        emit contentsAboutToChange(narrowOffset<qint64>(change.position), narrowOffset<qint64>(change.removed),
                                   narrowOffset<qint64>(change.inserted));
    });
}

MemoArea::~MemoArea() = default;

// The model -------------------------------------------------------------

void MemoArea::changed(const Change& change)
{
    screen_.changed(change);
    affinity_ = Affinity::NextLine;
    caret_ = settled(moved(caret_, change));
    anchor_ = settled(moved(anchor_, change));
    controller_.changed(change);
    checkKeptOffsets();
    emit contentsChanged(narrowOffset<qint64>(change.position), narrowOffset<qint64>(change.removed),
                         narrowOffset<qint64>(change.inserted));
}

Offset MemoArea::settled(Offset offset) const
{
    return charcount::memo::settled(document_, offset);
}

void MemoArea::checkKeptOffsets() const
{
#ifndef NDEBUG
    for (const Offset offset : {caret_, anchor_})
        assert(settled(offset) == offset && "a kept offset is outside the text or inside a line break");
    controller_.checkKeptOffsets();
    assert(screen_.lines().startOf(screen_.top()) == screen_.top() && "the view's top is not a line's start");
#endif
}

bool MemoArea::edit(Offset from, Offset to, const charcount::Text& text, EditKind kind)
{
    try {
        document_.replace(from, to - from, text, kind);
    } catch (const charcount::memo::CapacityExceeded& refused) {
        emit editRefused(QString::fromUtf8(refused.what()));
        return false;
    }
    moveCaret(from + text.size(), false);
    return true;
}

bool MemoArea::editWith(Offset from, Offset to, const charcount::memo::TextSnapshot& text)
{
    try {
        document_.replaceWith(from, to - from, text);
    } catch (const charcount::memo::CapacityExceeded& refused) {
        emit editRefused(QString::fromUtf8(refused.what()));
        return false;
    }
    moveCaret(from + text.size(), false);
    return true;
}

void MemoArea::insert(QStringView text)
{
    replace(selectionStart(), selectionEnd(), text);
}

void MemoArea::replace(Offset from, Offset to, QStringView text)
{
    from = settled(from);
    to = std::max(from, settled(to));
    edit(from, to, charcount::ui::toEnteredText(text));
}

void MemoArea::load(charcount::Text text)
{
    // The text a load replaces is not kept alive for the primary selection.
    controller_.dropPrimarySelection();
    document_.load(std::move(text));
    screen_.restart();
    goalX_ = -1;
    anchor_ = caret_ = 0;
    affinity_ = Affinity::NextLine;
    caretChanged();
}

void MemoArea::undo()
{
    if (document_.canUndo())
        moveCaret(document_.undo(), false);
}

void MemoArea::redo()
{
    if (document_.canRedo())
        moveCaret(document_.redo(), false);
}

void MemoArea::deleteSelection()
{
    if (hasSelection())
        edit(selectionStart(), selectionEnd(), {});
}

void MemoArea::copy() const
{
    controller_.copy();
}

void MemoArea::cut()
{
    copy();
    deleteSelection();
}

void MemoArea::paste()
{
    controller_.paste();
}

// Caret and selection ---------------------------------------------------

Offset MemoArea::selectionStart() const
{
    return std::min(caret_, anchor_);
}

Offset MemoArea::selectionEnd() const
{
    return std::max(caret_, anchor_);
}

void MemoArea::setSelection(Offset anchor, Offset caret)
{
    anchor_ = settled(anchor);
    moveCaret(caret, true);
}

void MemoArea::selectAll()
{
    anchor_ = 0;
    moveCaret(document_.size(), true);
    controller_.offerPrimarySelection();
}

Offset MemoArea::caretLine() const
{
    const Offset line = screen_.lines().startOf(caret_);
    const bool softBreak = line == caret_ && line > 0 && document_.at(line - 1) != '\n';
    return affinity_ == Affinity::LineEnd && softBreak ? screen_.lines().previous(line) : line;
}

void MemoArea::moveCaret(Offset offset, bool select, bool keepGoal)
{
    moveCaret(Place{offset}, select, keepGoal);
}

void MemoArea::moveCaret(Place place, bool select, bool keepGoal)
{
    affinity_ = place.affinity;
    caret_ = settled(place.offset);
    if (!select)
        anchor_ = caret_;

    if (!keepGoal)
        goalX_ = -1;
    screen_.show(caretLine());
    caretChanged();
}

void MemoArea::caretChanged()
{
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
    return charcount::memo::shownOffset(document_, offset);
}

Offset MemoArea::documentOffset(Offset shown) const
{
    return charcount::memo::documentOffset(document_, shown);
}

QString MemoArea::shownText(Offset from, Offset to) const
{
    from = settled(from);
    to = std::max(from, settled(to));
    return charcount::ui::toShownText(document_.slice(from, to - from));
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
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void MemoArea::keyPressEvent(QKeyEvent* event)
{
    if (controller_.keyPress(event))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void MemoArea::inputMethodEvent(QInputMethodEvent* event)
{
    controller_.inputMethod(event);
}

QVariant MemoArea::inputMethodQuery(Qt::InputMethodQuery query) const
{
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
