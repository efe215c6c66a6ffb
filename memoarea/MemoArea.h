#pragma once

#include "MemoAreaController.h"
#include "MemoEditor.h"
#include "memo_glyphs.h"
#include "screen_lines.h"

#include "core/text.h"
#include "memo/document.h"
#include "memo/offset.h"
#include "memo/visual_lines.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <string_view>
#include <utility>

namespace charcount::memoarea {

class MemoAreaAccessibleEvents;

// An editable multi-line text area of our own over a memo::Document: the
// text stays Windows-1251 bytes, and only the lines on screen are laid out
// and decoded. Lines wrap at its width and nothing scrolls sideways; it has
// no scroll bars: the caret, the wheel and PgUp/PgDn move the view, whose top
// is kept as the offset of its first visual line.
//
// A one-line area (Layout::OneLine) is an input field over the same text:
// what enters it keeps its text up to its first line break, its line does not
// wrap and the view scrolls sideways to the caret, kept as the offset of the
// first character shown; Enter, Up, Down, PgUp, PgDn and the wheel are left
// to the widgets around it, as a one-line field leaves them.
//
// Offsets are document offsets (each line break two characters, CR LF)
// unless a name says "shown": shown offsets count each line break as one
// "\n", as other programs and assistive technology see the text. The caret
// never stands between the CR and the LF of a line break.
//
// The area owns the text (memo::Document), its lines on screen
// (ScreenLines) and its editing state (MemoEditor: the caret, the selection,
// the edits and moves), and is the view over them (painting, the caret's
// blink, scrolling); what the user does to it (keys, input method, mouse,
// drag and drop, context menu, clipboard) is MemoAreaController's, which the
// area's events are forwarded to. Each of them watches the document and is
// told of each change in that order: the lines, the editing state, the
// controller, the area's signals, then assistive technology.
class MemoArea : public QAbstractScrollArea, private charcount::memo::DocumentWatcher {
    Q_OBJECT
public:
    using Offset = charcount::memo::Offset;
    using Layout = ScreenLines::Layout;

    // An area whose text never grows past `capacity` characters: an edit that
    // would pass it is refused whole (editRefused), a load throws.
    explicit MemoArea(QWidget* parent = nullptr, Offset capacity = charcount::memo::Document::kCapacity,
                      Layout layout = Layout::Wrapped);
    ~MemoArea() override;

    bool isOneLine() const { return screen_.layout() == Layout::OneLine; }

    const charcount::memo::Document& document() const { return document_; }
    // The caret, the selection and what is being composed or dropped, with
    // the edits and moves over them.
    MemoEditor& editor() { return editor_; }
    const MemoEditor& editor() const { return editor_; }
    const ScreenLines& screenLines() const { return screen_; }
    // The font the text is drawn with.
    const QFont& drawingFont() const { return glyphs_.drawing(); }

    // The caret and the other end of the selection; they are equal when
    // nothing is selected.
    Offset caret() const { return editor_.caret(); }
    Offset anchor() const { return editor_.anchor(); }
    bool hasSelection() const { return editor_.hasSelection(); }
    Offset selectionStart() const { return editor_.selectionStart(); }
    Offset selectionEnd() const { return editor_.selectionEnd(); }
    // Offsets past the end are taken as the end, one between CR and LF as
    // the line break's start. The view follows the caret.
    void setSelection(Offset anchor, Offset caret) { editor_.setSelection(anchor, caret); }
    void setCaret(Offset offset) { setSelection(offset, offset); }
    // Selects the whole text and offers it as the primary selection.
    void selectAll();

    // The text in shown characters.
    Offset shownLength() const;
    Offset shownOffset(Offset offset) const;
    Offset documentOffset(Offset shown) const;
    QString shownText(Offset from, Offset to) const;
    QString selectedText() const;

    // Edits as the user makes them: entered text goes through the code page
    // ("?" for a character with no code, every line break CR LF), and each
    // call is one undo step.
    void insert(QStringView text) { editor_.insert(text); } // in place of the selection
    void replace(Offset from, Offset to, QStringView text) { editor_.replace(from, to, text); }
    // Replaces the whole text under the document's rule for loads; the caret
    // goes to the start.
    void load(charcount::Text text);
    void undo() { editor_.undo(); }
    void redo() { editor_.redo(); }
    void cut();
    void copy() const;
    void paste();
    void deleteSelection() { editor_.deleteSelection(); }

    // Geometry in this widget's coordinates. A character's rectangle is its
    // place also above or below the view, up to PlacedScreens screens away
    // (outside the widget), and null farther; offsetAt() gives kNoOffset
    // for a point above or below the lines on screen. The caret's rectangle
    // is null when it is not on screen; among spaces hanging past the right
    // edge it stands at the edge.
    static constexpr int PlacedScreens = 3;
    QRect characterRect(Offset offset) const;
    // The shown offsets [first, second) whose characterRect() may be other
    // than null; found once for each view of the text.
    std::pair<Offset, Offset> placedShown() const { return screen_.placedShown(PlacedScreens); }
    QRect caretRect() const;
    Offset offsetAt(QPoint point) const;
    // The visual line holding `offset` (at a soft break, the line it
    // starts): its start and the next line's start, or the text's end.
    std::pair<Offset, Offset> visualLineAround(Offset offset) const;
    // The offset of the first line on screen.
    Offset topOffset() const { return screen_.top(); }
    // Moves the view by `lines` lines; the caret stays where it is.
    void scrollLines(long lines);

    // Places under a point of the viewport. Where a click puts the caret;
    // and the nearest place between characters, where a drop goes in, as
    // the drop's caret shows it.
    MemoEditor::Place pointPlace(QPoint viewportPoint) const;
    Offset pointOffset(QPoint viewportPoint) const;
    // The character whose box holds the point. Right of a line's last
    // character: that character where a soft break ends the line, the
    // line's end where a line break or the text's end does.
    Offset characterAt(QPoint viewportPoint) const;

    // Starts telling assistive technology of the changes of the text and
    // the moves of the caret (MemoAreaAccessibleEvents); the area's
    // accessible interface calls it as it is made.
    void startAccessibleEvents();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // Before every change of the text, while what it removes can be read.
    void contentsAboutToChange(qint64 position, qint64 removed, qint64 inserted);
    // After every change of the text, in document offsets.
    void contentsChanged(qint64 position, qint64 removed, qint64 inserted);
    // The caret or the selection moved.
    void caretMoved();
    // An edit was refused and the text left as it was; `message` says why.
    void editRefused(const QString& message);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void aboutToChange(const charcount::memo::Change& change) override;
    void changed(const charcount::memo::Change& change) override;
    // Every offset the area keeps lies in the text, never between CR and LF
    // (checked in debug builds after each change).
    void checkKeptOffsets() const;
    void updateFont();

    void caretChanged();
    void updateCaretRect();
    void restartBlink();

    void drawLine(QPainter& painter, Offset start, int y);
    void drawRun(QPainter& painter, Offset start, Offset from, Offset to, int y);
    void drawPiece(QPainter& painter, Offset start, Offset from, std::string_view text, double dx, int y);

    // Tab stops as far apart as in Qt's text areas.
    static constexpr double kTabStop = 80;

    charcount::memo::Document document_;
    // The font's tables, computed as they are first needed.
    GlyphTables glyphs_;
    ScreenLines screen_;
    MemoEditor editor_;
    QRect caretRect_;
    bool caretOn_ = false;
    QBasicTimer blink_;

    // Declared last: they refer to all of the above.
    MemoAreaController controller_{*this};
    std::unique_ptr<MemoAreaAccessibleEvents> accessibleEvents_;
};

} // namespace charcount::memoarea
