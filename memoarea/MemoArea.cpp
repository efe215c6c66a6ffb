#include "MemoArea.h"

#include "MemoAreaAccessible.h"
#include "codepage/qt_code_page.h"

#include "memo/shown_offsets.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>

#include <algorithm>
#include <cassert>
#include <string_view>
#include <utility>

namespace charcount::memoarea {

using charcount::memo::Change;
using charcount::memo::EditKind;
using charcount::memo::moved;
using charcount::memo::narrowOffset;
using charcount::memo::Offset;

namespace {

// Everything the document is told while one lives undoes as one step.
class OneStep {
public:
    explicit OneStep(charcount::memo::Document& document)
        : document_(document)
    {
        document_.beginStep();
    }
    ~OneStep() { document_.endStep(); }
    OneStep(const OneStep&) = delete;
    OneStep& operator=(const OneStep&) = delete;

private:
    charcount::memo::Document& document_;
};

// Where the first line break of `text` is, or its size when it has none;
// the text holds CR only before LF.
Offset firstLineBreak(const charcount::memo::TextSnapshot& text)
{
    Offset before = 0;
    Offset found = charcount::memo::kNoOffset;
    text.forEachSpan([&](std::string_view span) {
        if (found != charcount::memo::kNoOffset)
            return;
        if (const auto at = span.find('\r'); at != std::string_view::npos)
            found = before + at;
        before += span.size();
    });
    return found == charcount::memo::kNoOffset ? text.size() : found;
}

} // namespace

MemoArea::MemoArea(QWidget* parent, Offset capacity, Layout layout)
    : QAbstractScrollArea(parent)
    , document_(capacity)
    , glyphs_(font(), kTabStop)
    , screen_(document_, *viewport(), glyphs_, layout)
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
    caret_ = document_.positionAtOrBefore(moved(caret_, change));
    anchor_ = document_.positionAtOrBefore(moved(anchor_, change));
    controller_.changed(change);
    checkKeptOffsets();
    emit contentsChanged(narrowOffset<qint64>(change.position), narrowOffset<qint64>(change.removed),
                         narrowOffset<qint64>(change.inserted));
}

void MemoArea::checkKeptOffsets() const
{
#ifndef NDEBUG
    for (const Offset offset : {caret_, anchor_})
        assert(document_.positionAtOrBefore(offset) == offset
               && "a kept offset is outside the text or inside a line break");
    controller_.checkKeptOffsets();
    assert(screen_.startOf(screen_.top()) == screen_.top() && "the view's top is not a line's start");
#endif
}

// What enters the text holds CR only before LF (entered text and the
// text's own bytes alike): its first CR is its first line break.
bool MemoArea::edit(Offset from, Offset to, std::string_view text, EditKind kind)
{
    std::string_view entered = text;
    if (isOneLine())
        entered = entered.substr(0, entered.find('\r'));
    try {
        document_.replace(from, to - from, entered, kind);
    } catch (const charcount::memo::CapacityExceeded& refused) {
        emit editRefused(QString::fromUtf8(refused.what()));
        return false;
    }
    moveCaret(from + entered.size(), false);
    return true;
}

bool MemoArea::editWith(Offset from, Offset to, const charcount::memo::TextSnapshot& text)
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
    } catch (const charcount::memo::CapacityExceeded& refused) {
        emit editRefused(QString::fromUtf8(refused.what()));
        return false;
    }
    moveCaret(from + firstLine, false);
    return true;
}

void MemoArea::insert(QStringView text)
{
    replace(selectionStart(), selectionEnd(), text);
}

void MemoArea::replace(Offset from, Offset to, QStringView text)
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
        const charcount::Text entered = codepage::toEnteredText(piece);
        if (!edit(at, at + removed, entered))
            return;
        at = caret_;
        removed = 0;
        // What enters ends at its first zero, and a one-line area's text at
        // its first line break.
        if (piece.contains(QChar(u'\0')) || (isOneLine() && entered.find('\r') != charcount::Text::npos))
            return;
        start = end;
    }
}

void MemoArea::load(charcount::Text text)
{
    // The text a load replaces is not kept alive for the primary selection.
    controller_.dropPrimarySelection();
    // Undone, the load puts the caret back where it stands now.
    document_.load(std::move(text), caret_);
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
    anchor_ = document_.positionAtOrBefore(anchor);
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
    const Offset line = screen_.startOf(caret_);
    const bool softBreak = line == caret_ && line > 0 && document_.at(line - 1) != '\n';
    return affinity_ == Affinity::LineEnd && softBreak ? screen_.previous(line) : line;
}

void MemoArea::moveCaret(Offset offset, bool select, bool keepGoal)
{
    moveCaret(Place{offset}, select, keepGoal);
}

void MemoArea::moveCaret(Place place, bool select, bool keepGoal)
{
    affinity_ = place.affinity;
    caret_ = document_.positionAtOrBefore(place.offset);
    if (!select)
        anchor_ = caret_;

    if (!keepGoal)
        goalX_ = -1;
    screen_.showCaret(caretLine(), caret_);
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

} // namespace charcount::memoarea
