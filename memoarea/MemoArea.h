#pragma once

#include "MemoAreaController.h"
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

#include <array>
#include <string_view>
#include <utility>

namespace charcount::memoarea {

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
// The area is the view (painting, the caret's blink, scrolling) over the
// text and the caret; what the user does to it (keys, input method, mouse,
// drag and drop, context menu, clipboard) is MemoAreaController's, which the
// area's events are forwarded to.
class MemoArea : public QAbstractScrollArea {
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

    // The caret and the other end of the selection; they are equal when
    // nothing is selected.
    Offset caret() const { return caret_; }
    Offset anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    Offset selectionStart() const;
    Offset selectionEnd() const;
    // Offsets past the end are taken as the end, one between CR and LF as
    // the line break's start. The view follows the caret.
    void setSelection(Offset anchor, Offset caret);
    void setCaret(Offset offset) { setSelection(offset, offset); }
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
    void insert(QStringView text); // in place of the selection
    void replace(Offset from, Offset to, QStringView text);
    // Replaces the whole text under the document's rule for loads; the caret
    // goes to the start.
    void load(charcount::Text text);
    void undo();
    void redo();
    void cut();
    void copy() const;
    void paste();
    void deleteSelection();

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
    // The controller edits, moves the caret and finds the place under the
    // pointer through the helpers below, which keep the caret, the selection
    // and the view in step with the text.
    friend class MemoAreaController;

    // The offset of a soft break both ends a visual line and starts the
    // next: which of the two a caret there stands at.
    enum class Affinity { NextLine, LineEnd };
    struct Place {
        Offset offset;
        Affinity affinity = Affinity::NextLine;
    };

    void changed(const charcount::memo::Change& change);
    // Every offset the area keeps lies in the text, never between CR and LF
    // (checked in debug builds after each change).
    void checkKeptOffsets() const;
    // Returns false when the edit was refused, the text unchanged.
    bool edit(Offset from, Offset to, std::string_view text,
              charcount::memo::EditKind kind = charcount::memo::EditKind::Other);
    bool editWith(Offset from, Offset to, const charcount::memo::TextSnapshot& text);
    void updateFont();

    Offset caretLine() const;
    void moveCaret(Offset offset, bool select, bool keepGoal = false);
    void moveCaret(Place place, bool select, bool keepGoal = false);
    void caretChanged();
    void updateCaretRect();
    void restartBlink();
    void scrollLines(long lines);
    // Where a click at `x` on a line puts the caret: the nearest place
    // between characters, past the middle of a line's last character at a
    // soft break the line's end.
    Place placeOnLine(Offset start, double x) const;
    // Where a click puts the caret; and the nearest place between
    // characters, where a drop goes in, as the drop's caret shows it.
    Place pointPlace(QPoint viewportPoint) const;
    Offset pointOffset(QPoint viewportPoint) const;
    // The character whose box holds the point. Right of a line's last
    // character: that character where a soft break ends the line, the
    // line's end where a line break or the text's end does.
    Offset characterAt(QPoint viewportPoint) const;
    Offset lineEndForCaret(Offset start) const;

    void drawLine(QPainter& painter, Offset start, int y);
    void drawRun(QPainter& painter, Offset start, Offset from, Offset to, int y);
    void drawPiece(QPainter& painter, Offset start, Offset from, std::string_view text, double dx, int y);

    // Tab stops as far apart as in Qt's text areas.
    static constexpr double kTabStop = 80;

    charcount::memo::Document document_;
    // The font's tables, computed as they are first needed.
    GlyphTables glyphs_;
    ScreenLines screen_;

    Offset caret_ = 0;
    Offset anchor_ = 0;
    // The x the caret keeps while Up, Down, PgUp and PgDn move it; negative
    // when it is the caret's own.
    double goalX_ = -1;
    // End, a click right of a line and Up, Down, PgUp or PgDn into one put
    // the caret at the end of the line a soft break ends; every other move,
    // and every change of the text, at the start of the next.
    Affinity affinity_ = Affinity::NextLine;
    QRect caretRect_;
    bool caretOn_ = false;
    QBasicTimer blink_;

    // Declared last: it refers to all of the above.
    MemoAreaController controller_{*this};
};

} // namespace charcount::memoarea
