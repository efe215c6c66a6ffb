// The text area's mouse, wheel, drag and drop and context menu.
#include "MemoAreaController.h"

#include "MemoArea.h"
#include "codepage/qt_code_page.h"
#include "offered_text.h"

#include "memo/text_navigation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace charcount::memoarea {

using charcount::memo::kNoOffset;
using charcount::memo::Offset;

namespace {

// The texts of Qt's own text fields, so that its translations apply.
QString menuText(const char* text, QKeySequence::StandardKey key)
{
    QString shown = QCoreApplication::translate("QWidgetTextControl", text);
    if (QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
        // A standard key with no shortcut, such as the UnknownKey passed for Delete, gives an
        // empty sequence, and then no tab is added. In a QMenu, text after a tab is shown in the
        // shortcut column.
        const QKeySequence sequence(key);
        if (!sequence.isEmpty())
            shown += u'\t' + sequence.toString(QKeySequence::NativeText);
    }
    return shown;
}

} // namespace

void MemoAreaController::selectByUnit(QPoint point)
{
    if (unit_ == Unit::Character) {
        editor_.moveCaret(area_.pointPlace(point), true);
        return;
    }
    const auto [first, last] = unit_ == Unit::Word ? charcount::memo::wordAround(document_, area_.characterAt(point))
                                                   : charcount::memo::lineAround(document_, area_.pointOffset(point));
    if (first < unitAnchor_.first)
        editor_.setSelection(unitAnchor_.second, first);
    else
        editor_.setSelection(unitAnchor_.first, std::max(last, unitAnchor_.second));
}

void MemoAreaController::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != autoScroll_.timerId())
        return QObject::timerEvent(event);
    // The mouse has not moved, but the view may have scrolled since the last tick, so the same
    // point can reach a further line. Once selecting_ is false, the next tick ends the timer.
    if (selecting_)
        selectByUnit(selectPoint_);
    else
        autoScroll_.stop();
}

// Mouse -------------------------------------------------------------------

void MemoAreaController::mousePress(QMouseEvent* event)
{
    // A click ends the composing where it was typed before it moves the caret.
    commitPreedit();
    const QPoint point = event->position().toPoint();
    const MemoEditor::Place place = area_.pointPlace(point);
    const Offset offset = place.offset;
    if (event->button() == Qt::MiddleButton) {
        // The primary selection is read before the caret moves, which may
        // end this area's own selection.
        QClipboard* clipboard = QApplication::clipboard();
        if (!clipboard->supportsSelection())
            return;
        const QMimeData* mime = clipboard->mimeData(QClipboard::Selection);
        if (const auto* offered = qobject_cast<const OfferedText*>(mime)) {
            const charcount::memo::TextSnapshot text = offered->snapshot();
            editor_.moveCaret(offset, false);
            if (!text.empty())
                editor_.editWith(editor_.caret(), editor_.caret(), text);
            return;
        }
        const QString text = mime != nullptr && mime->hasText() ? mime->text() : QString();
        editor_.moveCaret(place, false);
        if (!text.isEmpty())
            editor_.insert(text);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const bool tripleClick = sinceDoubleClick_.isValid()
                             && sinceDoubleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
                             && (point - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
    sinceDoubleClick_.invalidate();
    selecting_ = true;
    if (tripleClick) {
        unit_ = Unit::Line;
        unitAnchor_ = charcount::memo::lineAround(document_, offset);
        editor_.setSelection(unitAnchor_.first, unitAnchor_.second);
        return;
    }
    unit_ = Unit::Character;
    if (event->modifiers() & Qt::ShiftModifier) {
        editor_.moveCaret(place, true);
    } else if (editor_.hasSelection() && offset >= editor_.selectionStart() && offset < editor_.selectionEnd()) {
        // A press on the selection may start dragging it.
        dragPending_ = true;
        selecting_ = false;
        pressPoint_ = point;
    } else {
        editor_.moveCaret(place, false);
    }
}

void MemoAreaController::mouseMove(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (dragPending_) {
        if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            dragPending_ = false;
            startDrag();
        }
        return;
    }
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        selectByUnit(point);
        selectPoint_ = point;
        // A point above or below the lines selects a line further on each
        // time; left or right of a one-line area's view, a character.
        constexpr int kAutoScrollInterval = 50;
        const bool sideways = area_.isOneLine() && (point.x() < 0 || point.x() >= area_.viewport()->width());
        if (sideways || point.y() < 0 || point.y() >= area_.viewport()->height())
            autoScroll_.start(kAutoScrollInterval, this);
        else
            autoScroll_.stop();
    }
}

void MemoAreaController::mouseRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (dragPending_) {
        dragPending_ = false;
        editor_.moveCaret(area_.pointPlace(event->position().toPoint()), false);
    }
    autoScroll_.stop();
    if (selecting_) {
        selecting_ = false;
        offerPrimarySelection();
    }
}

void MemoAreaController::mouseDoubleClick(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return mousePress(event);
    const QPoint point = event->position().toPoint();
    dragPending_ = false;
    selecting_ = true;
    unit_ = Unit::Word;
    unitAnchor_ = charcount::memo::wordAround(document_, area_.characterAt(point));
    editor_.setSelection(unitAnchor_.first, unitAnchor_.second);
    sinceDoubleClick_.start();
    doubleClickPoint_ = point;
}

void MemoAreaController::wheel(QWheelEvent* event)
{
    // A one-line field leaves the wheel to the widgets around it.
    if (area_.isOneLine()) {
        event->ignore();
        return;
    }
    // The view moves; the caret stays where it is.
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        area_.scrollLines(-static_cast<long>(notches) * QApplication::wheelScrollLines());
    event->accept();
}

// Drag and drop -----------------------------------------------------------

void MemoAreaController::startDrag()
{
    dragged_ = {editor_.selectionStart(), editor_.selectionEnd()};
    auto* drag = new QDrag(&area_);
    drag->setMimeData(new OfferedText(document_.snapshot(dragged_.first, dragged_.second - dragged_.first)));
    // A drop on this area moves the text itself and answers Copy; a move
    // elsewhere leaves the text to be removed here, wherever the text has
    // changed meanwhile. A target that takes only part of it answers Copy.
    const bool moved = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction;
    const auto [from, to] = std::exchange(dragged_, {0, 0});
    if (moved)
        editor_.edit(from, to, {});
}

void MemoAreaController::dragEnter(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MemoAreaController::dragMove(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const Offset offset = area_.pointOffset(event->position().toPoint());
    // Moving the selection into itself changes nothing.
    if (event->source() == &area_ && offset > editor_.selectionStart() && offset < editor_.selectionEnd()) {
        event->ignore();
        editor_.setDropCaret(kNoOffset);
    } else {
        event->acceptProposedAction();
        editor_.setDropCaret(offset);
    }
    area_.viewport()->update();
}

void MemoAreaController::dragLeave()
{
    editor_.setDropCaret(kNoOffset);
    area_.viewport()->update();
}

void MemoAreaController::drop(QDropEvent* event)
{
    editor_.setDropCaret(kNoOffset);
    const QMimeData* mime = event->mimeData();
    // Text dragged from a text area of this program comes as its bytes, a
    // snapshot, and is never decoded here.
    const auto* offered = qobject_cast<const OfferedText*>(mime);
    const charcount::memo::TextSnapshot bytes =
        offered != nullptr ? offered->snapshot() : charcount::memo::TextSnapshot();
    if (offered != nullptr ? bytes.empty() : mime == nullptr || !mime->hasText() || mime->text().isEmpty()) {
        event->ignore();
        area_.viewport()->update();
        return;
    }
    const Offset offset = area_.pointOffset(event->position().toPoint());
    if (event->source() == &area_ && event->dropAction() == Qt::MoveAction) {
        const Offset from = editor_.selectionStart();
        const Offset to = editor_.selectionEnd();
        if (offset >= from && offset <= to) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
            return;
        }
        editor_.moveText(from, to, offset);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    charcount::Text entered;
    if (offered == nullptr)
        entered = codepage::toEnteredText(mime->text());
    const bool taken = offered != nullptr ? editor_.editWith(offset, offset, bytes)
                                          : !entered.empty() && editor_.edit(offset, offset, entered);
    if (!taken) {
        // Nothing was taken: a move leaves the text where it came from.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        area_.viewport()->update();
        return;
    }
    // A one-line area keeps what came before the first line break.
    const Offset inserted = editor_.caret() - offset;
    editor_.setSelection(offset, editor_.caret());
    event->acceptProposedAction();
    // Text that did not enter whole stays where it came from too.
    const bool whole = offered != nullptr ? inserted == bytes.size()
                                          : codepage::entersWhole(mime->text()) && inserted == entered.size();
    if (!whole)
        event->setDropAction(Qt::CopyAction);
}

// Context menu ----------------------------------------------------------

QMenu* MemoAreaController::createContextMenu()
{
    auto* menu = new QMenu(&area_);
    auto add = [&](const char* text, QKeySequence::StandardKey key, bool enabled, auto command) {
        QAction* action = menu->addAction(menuText(text, key));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, &area_, command);
    };
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    const bool selected = editor_.hasSelection();
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Undo"), QKeySequence::Undo, document_.canUndo(), &MemoArea::undo);
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Redo"), QKeySequence::Redo, document_.canRedo(), &MemoArea::redo);
    menu->addSeparator();
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "Cu&t"), QKeySequence::Cut, selected, &MemoArea::cut);
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Copy"), QKeySequence::Copy, selected, [this] { copy(); });
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "&Paste"), QKeySequence::Paste,
        clipboard != nullptr && clipboard->hasText(), &MemoArea::paste);
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "Delete"), QKeySequence::UnknownKey, selected,
        &MemoArea::deleteSelection);
    menu->addSeparator();
    add(QT_TRANSLATE_NOOP("QWidgetTextControl", "Select All"), QKeySequence::SelectAll,
        !document_.empty() && !(editor_.selectionStart() == 0 && editor_.selectionEnd() == document_.size()),
        &MemoArea::selectAll);
    return menu;
}

void MemoAreaController::contextMenu(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QRect caret = area_.caretRect();
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard && !caret.isNull()
                          ? area_.mapToGlobal(caret.bottomLeft())
                          : event->globalPos();
    menu->popup(at);
    // Opened from the keyboard, the menu starts on its first command that can
    // be chosen, as a system's menus do: the arrows then start from there,
    // and a screen reader is told where the focus is in the menu.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QList<QAction*> actions = menu->actions();
        const auto first = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
            return action->isEnabled() && !action->isSeparator();
        });
        if (first != actions.end())
            menu->setActiveAction(*first);
    }
}

} // namespace charcount::memoarea
