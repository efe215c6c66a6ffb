#pragma once

#include "screen_lines.h"

#include "core/text.h"
#include "memo/document.h"
#include "memo/offset.h"
#include "memo/text_snapshot.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <string_view>

namespace charcount::memoarea {

// The text area's editing state over its document, with no window of its
// own: the caret and the selection's other end, where a caret at a soft
// break stands, the column Up and Down keep, the text an input method is
// composing and the caret a drag shows where it would drop; and the edits
// and moves the user makes, each edit one undo step. The area (MemoArea)
// owns it, draws what it holds and follows its caretMoved(); the area's
// controller edits and moves through it.
//
// Offsets are the document's (each line break two characters). No offset
// it keeps stands between the CR and the LF of a line break: it watches the
// document (once its owner adds it as a watcher) and moves them with each
// change, as a change of the text puts the caret at the start of a line a
// soft break starts.
class MemoEditor final : public QObject, public memo::DocumentWatcher {
    Q_OBJECT
public:
    using Offset = memo::Offset;

    // The offset of a soft break both ends a visual line and starts the
    // next: which of the two a caret there stands at.
    enum class Affinity { NextLine, LineEnd };
    struct Place {
        Offset offset;
        Affinity affinity = Affinity::NextLine;
    };

    // Over the document and its lines on screen, which the caret's moves
    // bring into view.
    MemoEditor(memo::Document& document, ScreenLines& screen);

    // The caret and the other end of the selection; they are equal when
    // nothing is selected.
    Offset caret() const { return caret_; }
    Offset anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    Offset selectionStart() const;
    Offset selectionEnd() const;
    // The start of the visual line the caret is shown on.
    Offset caretLine() const;
    // The x Up, Down, PgUp and PgDn keep; negative when it is the caret's own.
    double goalColumn() const { return goalX_; }

    // Moves: each puts the caret at the position at or before its offset
    // (the end for one past it, a line break's start for one inside it),
    // keeps the anchor when `select`, and shows the caret. moveCaret() lets
    // the caret take its own column again; moveCaretInColumn() keeps `x`.
    void moveCaret(Place place, bool select);
    void moveCaret(Offset offset, bool select) { moveCaret(Place{offset}, select); }
    void moveCaretInColumn(Place place, bool select, double x);
    // Offsets past the end are taken as the end, one between CR and LF as
    // the line break's start.
    void setSelection(Offset anchor, Offset caret);
    void selectAll();

    // Where a place on the line starting at `start` at `x` puts the caret:
    // the nearest place between characters, past the middle of a line's last
    // character at a soft break the line's end.
    Place placeOnLine(Offset start, double x) const;
    // Where End puts the caret on the line starting at `start`.
    Offset lineEndForCaret(Offset start) const;

    // Edits as the user makes them, each one undo step, the caret after what
    // went in and nothing selected. A one-line area's text keeps what enters
    // it up to its first line break. Each returns false, the text unchanged,
    // when the edit would pass the capacity (editRefused).
    bool edit(Offset from, Offset to, std::string_view text, memo::EditKind kind = memo::EditKind::Other);
    bool editWith(Offset from, Offset to, const memo::TextSnapshot& text);
    // Entered text goes through the code page ("?" for a character with no
    // code, every line break CR LF); offsets as setSelection() takes them.
    void insert(QStringView text); // in place of the selection
    void replace(Offset from, Offset to, QStringView text);
    // Moves the text [from, to) to `at`, an offset in the text as it is
    // now outside [from, to], in one step, and selects it there.
    void moveText(Offset from, Offset to, Offset at);
    void deleteSelection();
    void undo();
    void redo();
    // Replaces the whole text under the document's rule for loads; the
    // caret goes to the start.
    void load(Text text);

    // The text an input method is composing, shown at the caret, and the
    // place of its own cursor in it; takePreedit() ends the composing.
    const QString& preedit() const { return preedit_; }
    int preeditCursor() const { return preeditCursor_; }
    void setPreedit(const QString& text, int cursor);
    QString takePreedit();

    // Where dragged text would go in, shown as a caret; kNoOffset when
    // nowhere.
    Offset dropCaret() const { return dropCaret_; }
    void setDropCaret(Offset offset) { dropCaret_ = offset; }

    void changed(const memo::Change& change) override;
    // Every offset kept here lies in the text, never between CR and LF
    // (checked in debug builds).
    void checkKeptOffsets() const;

signals:
    // The caret or the selection moved, by a move or an edit.
    void caretMoved();
    // An edit was refused and the text left as it was; `message` says why.
    void editRefused(const QString& message);

private:
    bool isOneLine() const { return screen_.layout() == ScreenLines::Layout::OneLine; }

    memo::Document& document_;
    ScreenLines& screen_;

    Offset caret_ = 0;
    Offset anchor_ = 0;
    // The x the caret keeps while Up, Down, PgUp and PgDn move it; negative
    // when it is the caret's own.
    double goalX_ = -1;
    // End, a click right of a line and Up, Down, PgUp or PgDn into one put
    // the caret at the end of the line a soft break ends; every other move,
    // and every change of the text, at the start of the next.
    Affinity affinity_ = Affinity::NextLine;
    QString preedit_;
    int preeditCursor_ = 0;
    Offset dropCaret_ = memo::kNoOffset;
};

} // namespace charcount::memoarea
