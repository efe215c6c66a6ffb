#include "TMemo.h"

#include "BusyCursor.h"
#include "qt_text.h"

#include "core/load_text_file.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <utility>

static_assert(TMemo::Capacity <= static_cast<std::size_t>(std::numeric_limits<int>::max()),
              "the count of a text at the capacity must fit a Count");

namespace {

// The mark of a line that holds a long run. The document deletes a block's
// mark with the block (on removal, merge, replacement, clear), so the count
// stays right through every edit and undo.
class LongRunMark : public QTextBlockUserData {
public:
    explicit LongRunMark(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
    ~LongRunMark() override { --*count_; }
    LongRunMark(const LongRunMark&) = delete;
    LongRunMark& operator=(const LongRunMark&) = delete;

private:
    std::shared_ptr<int> count_;
};

// Whether the line holds more than TMemo::LongestWordWrappedRun characters
// between two of the break opportunities that Qt's layout wraps at.
bool holdsLongRun(const QTextBlock& line)
{
    if (line.length() - 1 <= TMemo::LongestWordWrappedRun)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line.text());
    qsizetype from = 0;
    for (qsizetype to = breaks.toNextBoundary(); to >= 0; to = breaks.toNextBoundary()) {
        if (to - from > TMemo::LongestWordWrappedRun)
            return true;
        from = to;
    }
    return false;
}

} // namespace

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int /*charsRemoved*/, int charsAdded) {
                KeepWithinCodePage(position, charsAdded);
                WrapToFitRuns(position, charsAdded);
            });
}

charcount::Text TMemo::Text() const
{
    // The raw text keeps U+00A0 (toPlainText() would make it a space) and
    // separates paragraphs by U+2029, which is a line break: CR LF. The lines
    // are encoded one by one: QString::replace() moves the rest of the string
    // at every break (7 s for 100 MB in 1 million lines).
    const QString raw = document()->toRawText();
    QStringView rest(raw);
    charcount::Text text;
    text.reserve(static_cast<std::size_t>(raw.size() + raw.count(QChar::ParagraphSeparator)));
    for (;;) {
        const qsizetype end = rest.indexOf(QChar::ParagraphSeparator);
        text += charcount::ui::toText(rest.left(end));
        if (end < 0)
            return text;
        text += "\r\n";
        rest = rest.sliced(end + 1);
    }
}

namespace {

// Where nothing has been copied yet, as on an X server where neither the
// clipboard nor the selection has an owner, Qt 6.4 offers a QMimeData with no
// formats at all, and its text control reads the first format of what it is
// given without looking whether there is one. Such a paste holds nothing.
bool offersNothing(const QMimeData* source)
{
    return source == nullptr || source->formats().isEmpty();
}

} // namespace

bool TMemo::canInsertFromMimeData(const QMimeData* source) const
{
    return !offersNothing(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    if (!offersNothing(source))
        QPlainTextEdit::insertFromMimeData(source);
}

std::size_t TMemo::TextLength() const
{
    // Every paragraph separator is two characters of the text, CR and LF;
    // the count includes one separator past the last paragraph.
    const QTextDocument* doc = document();
    return static_cast<std::size_t>(doc->characterCount() - 1 + doc->blockCount() - 1);
}

void TMemo::TLines::LoadFromFile(const std::filesystem::path& path)
{
    const BusyCursor busy;
    const charcount::Text text = charcount::loadTextFile(path, Capacity);
    if (text.size() == memo_.TextLength() && text == memo_.Text())
        return;
    memo_.ReplaceAll(text);
}

void TMemo::ReplaceAll(const charcount::Text& text)
{
    const QString shown = charcount::ui::toQString(text);
    // Every code of the text has its character: nothing to keep within.
    replacing_ = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(shown);
    cursor.endEditBlock();
    replacing_ = false;
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

void TMemo::KeepWithinCodePage(int position, int charsAdded)
{
    // Every way text enters (keys, paste, drop, input method) ends in a change
    // of the document, so the change is fixed here, within the same undo step.
    if (replacing_ || charsAdded == 0)
        return;
    // A change at the end may be reported one past the last character.
    const int end = std::min(position + charsAdded, document()->characterCount() - 1);
    QTextCursor added(document());
    added.setPosition(position);
    added.setPosition(end, QTextCursor::KeepAnchor);
    const QString inserted = added.selectedText();
    if (charcount::ui::isWithinCodePage(QString(inserted).remove(QChar::ParagraphSeparator)))
        return;

    QTextCursor fix(document());
    fix.joinPreviousEditBlock();
    // From the end, so that each replacement leaves the positions before it.
    for (qsizetype last = inserted.size() - 1; last >= 0; --last) {
        const qsizetype first =
            inserted[last].isLowSurrogate() && last > 0 && inserted[last - 1].isHighSurrogate() ? last - 1 : last;
        const QStringView character = QStringView(inserted).sliced(first, last - first + 1);
        if (character.front() != QChar::ParagraphSeparator && !charcount::ui::isWithinCodePage(character)) {
            fix.setPosition(position + static_cast<int>(first));
            fix.setPosition(position + static_cast<int>(last) + 1, QTextCursor::KeepAnchor);
            // Shift+Enter and pasted text bring U+2028, a line break of a kind
            // Text has no code for: it becomes an ordinary one.
            fix.insertText(character.front() == QChar::LineSeparator ? QString(QChar::ParagraphSeparator)
                                                                     : QStringLiteral("?"));
        }
        last = first;
    }
    fix.endEditBlock();
}

void TMemo::WrapToFitRuns(int position, int charsAdded)
{
    // Called as the document reports a change, before its layout sees it, so
    // that a long run is never laid out wrapping at word boundaries. Only the
    // changed lines can have gained or lost a run; removed lines took their
    // marks with them.
    const int end = std::min(position + charsAdded, document()->characterCount() - 1);
    for (QTextBlock line = document()->findBlock(position); line.isValid() && line.position() <= end;
         line = line.next()) {
        const bool marked = line.userData() != nullptr;
        if (holdsLongRun(line) != marked)
            line.setUserData(marked ? nullptr : new LongRunMark(longRunLines_));
    }
    // Otherwise the toolkit's default: words wrap whole where they fit a line.
    const QTextOption::WrapMode mode =
        *longRunLines_ > 0 ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}
