#pragma once

#include "key_map.h"

#include "memo/document.h"
#include "memo/offset.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

class QContextMenuEvent;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMenu;
class QMimeData;
class QMouseEvent;
class QWheelEvent;

namespace charcount::memoarea {

class MemoArea;
class MemoEditor;

// What the user does to a MemoArea: keys (through the key map), the input
// method, the mouse, drag and drop, the context
// menu and the clipboard. The area forwards its events here and keeps the
// text, the view and the editing state (MemoEditor); this edits and moves
// through the editing state, as typing, a click or a paste does, and finds
// places and scrolls through the area. Each handler returns whether it took
// the event.
//
// It watches the document (once the area adds it as a watcher): before a
// change the primary selection it offered keeps its text, after it the
// offsets kept here move with the text.
class MemoAreaController final : public QObject, public charcount::memo::DocumentWatcher {
    Q_OBJECT
public:
    using Offset = charcount::memo::Offset;

    explicit MemoAreaController(MemoArea& area);

    void aboutToChange(const charcount::memo::Change& change) override;
    void changed(const charcount::memo::Change& change) override;
    // Every offset kept here lies in the text, never between CR and LF
    // (checked in debug builds).
    void checkKeptOffsets() const;

    bool keyPress(QKeyEvent* event);
    // Whether the area takes the key before the window's shortcuts.
    bool overridesShortcut(const QKeyEvent* event) const;
    void inputMethod(QInputMethodEvent* event);
    // Nothing for a query the area's base class answers.
    std::optional<QVariant> inputMethodQuery(Qt::InputMethodQuery query) const;

    void mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void mouseDoubleClick(QMouseEvent* event);
    void wheel(QWheelEvent* event);
    void contextMenu(QContextMenuEvent* event);
    void dragEnter(QDragEnterEvent* event);
    void dragMove(QDragMoveEvent* event);
    void dragLeave();
    void drop(QDropEvent* event);

    void copy() const;
    void paste();
    void offerPrimarySelection();
    // The primary selection offered so far keeps its characters as they
    // were, whatever changes the text; it stays the area's to give up.
    void keepPrimarySelection();
    // Gives up the primary selection, so that a text being replaced is not
    // kept alive for it.
    void dropPrimarySelection();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    enum class Unit { Character, Word, Line };

    void move(KeyCommand command, bool select);
    // `typed`: the key's text, for KeyCommand::Type.
    void edit(KeyCommand command, const QString& typed);
    void openMenuAtCaret();
    void commitPreedit();
    void selectByUnit(QPoint viewportPoint);
    void startDrag();
    void insertFromMime(const QMimeData* mime);
    QMenu* createContextMenu();

    MemoArea& area_;
    MemoEditor& editor_;
    const charcount::memo::Document& document_;

    // The mouse: what a press selects by, the unit a double or triple click
    // selected, and a press inside the selection that may start a drag.
    // Every offset here, as the editor's and the area's top, moves with
    // each change of the text.
    Unit unit_ = Unit::Character;
    std::pair<Offset, Offset> unitAnchor_{0, 0};
    bool selecting_ = false;
    // While a drag selects past the top or bottom, the view scrolls on
    // without the mouse moving.
    QBasicTimer autoScroll_;
    QPoint selectPoint_;
    bool dragPending_ = false;
    QPoint pressPoint_;
    QElapsedTimer sinceDoubleClick_;
    QPoint doubleClickPoint_;
    int wheelRemainder_ = 0;
    // The text being dragged out, while the drag goes on.
    std::pair<Offset, Offset> dragged_{0, 0};
    // The primary selection last offered, while the clipboard holds it.
    QPointer<QMimeData> primary_;
};

} // namespace charcount::memoarea
