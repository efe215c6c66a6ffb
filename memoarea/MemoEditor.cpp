#include "MemoEditor.h"

#include "codepage/qt_code_page.h"

#include "memo/char_classes.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace charcount::memoarea {

using memo::EditKind;
using memo::kNoOffset;
using memo::Offset;

namespace {

// Everything the document is told while one lives undoes as one step.
class OneStep {
public:
    explicit OneStep(memo::Document& document)
        : document_(document)
    {
        document_.beginStep();
    }
    ~OneStep() { document_.endStep(); }
    OneStep(const OneStep&) = delete;
    OneStep& operator=(const OneStep&) = delete;

private:
    memo::Document& document_;
};

// Where the first line break of `text` is, or its size when it has none;
// the text holds CR only before LF.
Offset firstLineBreak(const memo::TextSnapshot& text)
{
    Offset before = 0;
    Offset found = kNoOffset;
    text.forEachSpan([&](std::string_view span) {
        if (found != kNoOffset)
            return;
        if (const auto at = span.find('\r'); at != std::string_view::npos)
            found = before + at;
        before += span.size();
    });
    return found == kNoOffset ? text.size() : found;
}

} // namespace

MemoEditor::MemoEditor(memo::Document& document, ScreenLines& screen)
    : document_(document)
    , screen_(screen)
{
}

void MemoEditor::changed(const memo::Change& change)
{
    affinity_ = Affinity::NextLine;
    auto keep = [&](Offset offset) { return document_.positionAtOrBefore(memo::moved(offset, change)); };
    caret_ = keep(caret_);
    anchor_ = keep(anchor_);
    if (dropCaret_ != kNoOffset)
        dropCaret_ = keep(dropCaret_);
}

void MemoEditor::checkKeptOffsets() const
{
#ifndef NDEBUG
    for (const Offset offset : {caret_, anchor_, dropCaret_ == kNoOffset ? 0 : dropCaret_})
        assert(document_.positionAtOrBefore(offset) == offset
               && "a kept offset is outside the text or inside a line break");
#endif
}

// Caret and selection ---------------------------------------------------

Offset MemoEditor::selectionStart() const
{
    return std::min(caret_, anchor_);
}

Offset MemoEditor::selectionEnd() const
{
    return std::max(caret_, anchor_);
}

Offset MemoEditor::caretLine() const
{
    const Offset line = screen_.startOf(caret_);
    const bool softBreak = line == caret_ && line > 0 && !document_.lineBreakBefore(line);
    return affinity_ == Affinity::LineEnd && softBreak ? screen_.previous(line) : line;
}

void MemoEditor::moveCaret(Place place, bool select)
{
    moveCaretInColumn(place, select, -1);
}

void MemoEditor::moveCaretInColumn(Place place, bool select, double x)
{
    affinity_ = place.affinity;
    caret_ = document_.positionAtOrBefore(place.offset);
    if (!select)
        anchor_ = caret_;
    goalX_ = x;
    screen_.showCaret(caretLine(), caret_);
    emit caretMoved();
}

void MemoEditor::setSelection(Offset anchor, Offset caret)
{
    anchor_ = document_.positionAtOrBefore(anchor);
    moveCaret(caret, true);
}

void MemoEditor::selectAll()
{
    setSelection(0, document_.size());
}

MemoEditor::Place MemoEditor::placeOnLine(Offset start, double x) const
{
    const Offset offset = screen_.offsetAt(start, x);
    // offsetAt() stops before the last character of a line that ends at a
    // soft break; past that character's middle the caret goes after it, at
    // the line's end. Spaces and Tabs at a break stay after the caret, as
    // End leaves them.
    const Offset next = screen_.next(start);
    if (next == kNoOffset || offset + 1 != next || screen_.contentEnd(start) != next
        || memo::classOf(document_.at(offset)) == memo::CharClass::Space)
        return {document_.positionAtOrBefore(offset)};
    const double middle = (screen_.xOf(start, offset) + screen_.xOf(start, next)) / 2;
    return x < middle ? Place{offset} : Place{next, Affinity::LineEnd};
}

Offset MemoEditor::lineEndForCaret(Offset start) const
{
    const Offset end = screen_.contentEnd(start);
    // At a soft break after a space the caret stays before that space; at
    // one inside a word it takes the break's own offset, the next line's
    // start, shown at the end of this line.
    const Offset next = screen_.next(start);
    if (next != kNoOffset && end == next && next > start
        && memo::classOf(document_.at(next - 1)) == memo::CharClass::Space)
        return next - 1;
    return end;
}

// Edits -------------------------------------------------------------------

// What enters the text holds CR only before LF (entered text and the
// text's own bytes alike): its first CR is its first line break.
bool MemoEditor::edit(Offset from, Offset to, std::string_view text, EditKind kind)
{
    std::string_view entered = text;
    if (isOneLine())
        entered = entered.substr(0, entered.find('\r'));
    try {
        document_.replace(from, to - from, entered, kind);
    } catch (const memo::CapacityExceeded& refused) {
        emit editRefused(QString::fromUtf8(refused.what()));
        return false;
    }
    moveCaret(from + entered.size(), false);
    return true;
}

bool MemoEditor::editWith(Offset from, Offset to, const memo::TextSnapshot& text)
{
    const Offset firstLine = isOneLine() ? firstLineBreak(text) : text.size();
    try {
        if (firstLine == text.size()) {
            document_.replaceWith(from, to - from, text);
        } else {
            // The snapshot goes in whole, by reference, and what follows its
            // first line break out again, in one step.
            const OneStep step(document_);
            document_.replaceWith(from, to - from, text);
            document_.replace(from + firstLine, text.size() - firstLine, {});
        }
    } catch (const memo::CapacityExceeded& refused) {
        emit editRefused(QString::fromUtf8(refused.what()));
        return false;
    }
    moveCaret(from + firstLine, false);
    return true;
}

void MemoEditor::insert(QStringView text)
{
    replace(selectionStart(), selectionEnd(), text);
}

void MemoEditor::replace(Offset from, Offset to, QStringView text)
{
    from = document_.positionAtOrBefore(from);
    to = std::max(from, document_.positionAtOrBefore(to));
    // A long text enters in pieces, each converted and stored before the
    // next, in one step, so that no converted copy of the whole is held
    // beside the stored text. One that might pass the capacity (a character
    // becomes at most two) enters whole, to be refused whole.
    constexpr qsizetype kPiece = qsizetype{1} << 20;
    const auto longest = static_cast<Offset>(text.size()) * 2;
    if (text.size() <= kPiece || longest > document_.capacity() - (document_.size() - (to - from))) {
        edit(from, to, codepage::toEnteredText(text));
        return;
    }
    const OneStep step(document_);
    Offset at = from;
    Offset removed = to - from;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = std::min(text.size(), start + kPiece);
        // A CR LF and a surrogate pair each stay in one piece.
        if (end < text.size() && (text[end - 1] == u'\r' || text[end - 1].isHighSurrogate()))
            ++end;
        const QStringView piece = text.sliced(start, end - start);
        const Text entered = codepage::toEnteredText(piece);
        if (!edit(at, at + removed, entered))
            return;
        at = caret_;
        removed = 0;
        // What enters ends at its first zero, and a one-line area's text at
        // its first line break.
        if (piece.contains(QChar(u'\0')) || (isOneLine() && entered.find('\r') != Text::npos))
            return;
        start = end;
    }
}

void MemoEditor::moveText(Offset from, Offset to, Offset at)
{
    // The same bytes, removed and put back in one step.
    const memo::TextSnapshot moved = document_.snapshot(from, to - from);
    {
        const OneStep step(document_);
        edit(from, to, {});
        if (at > to)
            at -= to - from;
        editWith(at, at, moved);
    }
    setSelection(at, at + moved.size());
}

void MemoEditor::deleteSelection()
{
    if (hasSelection())
        edit(selectionStart(), selectionEnd(), {});
}

void MemoEditor::undo()
{
    if (document_.canUndo())
        moveCaret(document_.undo(), false);
}

void MemoEditor::redo()
{
    if (document_.canRedo())
        moveCaret(document_.redo(), false);
}

void MemoEditor::load(Text text)
{
    // Undone, the load puts the caret back where it stands now.
    document_.load(std::move(text), caret_);
    screen_.restart();
    goalX_ = -1;
    anchor_ = caret_ = 0;
    affinity_ = Affinity::NextLine;
    emit caretMoved();
}

// What an input method composes --------------------------------------------

void MemoEditor::setPreedit(const QString& text, int cursor)
{
    preedit_ = text;
    preeditCursor_ = std::clamp(cursor, 0, static_cast<int>(preedit_.size()));
}

QString MemoEditor::takePreedit()
{
    preeditCursor_ = 0;
    return std::exchange(preedit_, QString());
}

} // namespace charcount::memoarea
