// The text area driven at random, as a hurried hand would: keys, held
// double and triple clicks with drags, pastes, drops, the input method,
// loads, undo and redo, in any order. After each step the text is compared
// with what a plain model of the step says, every offset the area shows
// must lie in the text, never between CR and LF (debug builds also check
// those it keeps to itself), and the caret must be drawn before the
// character after it or after the one before it. A failure names its seed
// and step: the same row replays it.
//
// A long run is one command: MEMOAREA_RANDOM_SEED runs that seed alone in
// place of the four rows, MEMOAREA_RANDOM_STEPS sets the steps of each row.
#include "drop.h"
#include "held_mouse.h"
#include "memo_texts.h"
#include "qt_test_main.h"
#include "typing.h"

#include "codepage/qt_code_page.h"
#include "memoarea/MemoArea.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>

#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kCapacity = 400;
constexpr unsigned kSteps = 1500;

// The number an environment variable holds, or `otherwise` where it is not
// set; a value that is not a whole number ends the run rather than being
// taken for the default.
unsigned numberFromEnvironment(const char* name, unsigned otherwise)
{
    if (!qEnvironmentVariableIsSet(name))
        return otherwise;
    bool ok = false;
    const unsigned number = qEnvironmentVariable(name).toUInt(&ok);
    if (!ok)
        qFatal("%s is not a whole number", name);
    return number;
}

// Characters that exercise words, spaces, hyphens, tabs, Cyrillic, line
// breaks in every form and characters with no code.
const QString kEntered[] = {
    // Typed as keys: the first seven (Tab moves the focus instead).
    QStringLiteral("a"),
    QStringLiteral("b"),
    QStringLiteral(" "),
    QStringLiteral("-"),
    QStringLiteral("\u0430"),
    QStringLiteral("\u03B1"),
    QStringLiteral("word "),
    QStringLiteral("\t"),
    QStringLiteral("\n"),
    QStringLiteral("\r\n"),
    QStringLiteral("\r"),
    QStringLiteral("x\ny\r\nz"),
    QStringLiteral("longerwordthanalinecanhold"),
};

// The kinds of step a run draws from.
enum class StepKind {
    Type,
    Enter,
    Backspace,
    Delete,
    DeleteWord,
    Paste,
    Cut,
    UndoOrRedo,
    MoveKey,
    SelectAll,
    Click,
    MultipleClickHeld,
    MoveHeld,
    DropFromElsewhere,
    InputMethodCommit,
    SetSelection,
    Load,
    ClickRightOfALine,
    WheelAndEvents
};

// Each kind as often as it is drawn: typing three times as often as most,
// undo or redo and moving a held button twice. The order is part of a
// seed's replay.
constexpr StepKind kDrawnKinds[] = {StepKind::Type,
                                    StepKind::Type,
                                    StepKind::Type,
                                    StepKind::Enter,
                                    StepKind::Backspace,
                                    StepKind::Delete,
                                    StepKind::DeleteWord,
                                    StepKind::Paste,
                                    StepKind::Cut,
                                    StepKind::UndoOrRedo,
                                    StepKind::UndoOrRedo,
                                    StepKind::MoveKey,
                                    StepKind::SelectAll,
                                    StepKind::Click,
                                    StepKind::MultipleClickHeld,
                                    StepKind::MoveHeld,
                                    StepKind::MoveHeld,
                                    StepKind::DropFromElsewhere,
                                    StepKind::InputMethodCommit,
                                    StepKind::SetSelection,
                                    StepKind::Load,
                                    StepKind::ClickRightOfALine,
                                    StepKind::WheelAndEvents};

std::string asString(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string enteredBytes(const QString& text)
{
    const charcount::Text entered = charcount::codepage::toEnteredText(text);
    return std::string(entered.begin(), entered.end());
}

// What a text may hold: line breaks only as CR LF, no zero character.
bool isWellFormed(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0')
            return false;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

bool isBoundary(const std::string& text, std::size_t offset)
{
    return offset <= text.size() && !(offset > 0 && offset < text.size() && text[offset - 1] == '\r');
}

} // namespace

class MemoAreaRandomTest : public QObject {
    Q_OBJECT
private slots:
    void randomUseKeepsTheTextAndEveryOffsetRight_data()
    {
        QTest::addColumn<unsigned>("seed");
        if (qEnvironmentVariableIsSet("MEMOAREA_RANDOM_SEED")) {
            const unsigned seed = numberFromEnvironment("MEMOAREA_RANDOM_SEED", 0);
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
            return;
        }
        for (unsigned seed = 1; seed <= 4; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void randomUseKeepsTheTextAndEveryOffsetRight()
    {
        QFETCH(unsigned, seed);
        random_.seed(seed);
        area_ = std::make_unique<MemoArea>(nullptr, kCapacity);
        // Narrow and short, so that lines wrap and the view scrolls.
        area_->resize(160, 90);
        area_->show();
        QVERIFY(QTest::qWaitForWindowExposed(area_.get()));
        area_->activateWindow();
        area_->setFocus();
        model_.clear();
        seen_ = {model_};
        log_.clear();
        const unsigned steps = numberFromEnvironment("MEMOAREA_RANDOM_STEPS", kSteps);
        for (step_ = 0; step_ < steps; ++step_) {
            const std::optional<std::string> expected = act();
            checkAfterStep(expected);
            if (QTest::currentTestFailed())
                return;
        }
        area_.reset();
    }

private:
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    bool chance(int percent) { return static_cast<int>(below(100)) < percent; }

    QString someText() { return kEntered[below(std::size(kEntered))]; }

    // A point in the viewport, now and then above or below it.
    QPoint somePoint()
    {
        const QWidget* viewport = area_->viewport();
        const int x = static_cast<int>(below(static_cast<std::size_t>(viewport->width())));
        const int y = static_cast<int>(below(static_cast<std::size_t>(viewport->height() + 40))) - 20;
        return {x, y};
    }

    // The text after replacing the selection by `entered`, or the text as
    // it is when that would pass the capacity.
    std::string replacingSelection(const std::string& entered) const
    {
        const std::size_t from = area_->selectionStart();
        const std::size_t to = area_->selectionEnd();
        if (model_.size() - (to - from) + entered.size() > kCapacity)
            return model_;
        return model_.substr(0, from) + entered + model_.substr(to);
    }

    // The text after typing `typed` a key at a time: the first character in
    // place of the selection, each one while it fits in the capacity.
    std::string typing(const std::string& typed) const
    {
        std::string text = model_;
        std::size_t at = area_->selectionStart();
        std::size_t removed = area_->selectionEnd() - at;
        for (const char c : typed) {
            if (text.size() - removed + 1 > kCapacity)
                break;
            text.replace(at++, removed, 1, c);
            removed = 0;
        }
        return text;
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(area_.get(), key, modifiers); }

    void note(const QString& what)
    {
        log_.push_back(QStringLiteral("%1: %2").arg(step_).arg(what));
        if (log_.size() > 25)
            log_.pop_front();
    }

    // One step. Returns the text it must leave, where the model knows it;
    // nothing where only the text's form can be checked.
    std::optional<std::string> act()
    {
        QWidget* viewport = area_->viewport();
        const std::size_t caret = area_->caret();
        const bool selection = area_->hasSelection();
        switch (kDrawnKinds[below(std::size(kDrawnKinds))]) {
        case StepKind::Type: {
            const QString typed = kEntered[below(7)];
            note(QStringLiteral("type %1").arg(typed));
            const std::string expected = typing(enteredBytes(typed));
            typeText(area_.get(), typed);
            return expected;
        }
        case StepKind::Enter: {
            note(QStringLiteral("Enter"));
            const std::string expected = replacingSelection("\r\n");
            key(Qt::Key_Return);
            return expected;
        }
        case StepKind::Backspace: {
            note(QStringLiteral("Backspace"));
            std::string expected = model_;
            if (selection)
                expected = replacingSelection({});
            else if (caret > 0) {
                const std::size_t width = caret >= 2 && model_[caret - 1] == '\n' ? 2 : 1;
                expected.erase(caret - width, width);
            }
            key(Qt::Key_Backspace);
            return expected;
        }
        case StepKind::Delete: {
            note(QStringLiteral("Delete"));
            std::string expected = model_;
            if (selection)
                expected = replacingSelection({});
            else if (caret < model_.size())
                expected.erase(caret, model_[caret] == '\r' ? 2 : 1);
            key(Qt::Key_Delete);
            return expected;
        }
        case StepKind::DeleteWord: {
            note(QStringLiteral("Ctrl+Backspace or Ctrl+Delete"));
            key(chance(50) ? Qt::Key_Backspace : Qt::Key_Delete, Qt::ControlModifier);
            return std::nullopt;
        }
        case StepKind::Paste: {
            QString pasted = someText();
            if (chance(20))
                pasted = pasted.repeated(static_cast<qsizetype>(1 + below(40)));
            note(QStringLiteral("paste %1 characters").arg(pasted.size()));
            QApplication::clipboard()->setText(pasted);
            const std::string expected = replacingSelection(enteredBytes(pasted));
            key(Qt::Key_V, Qt::ControlModifier);
            return expected;
        }
        case StepKind::Cut: {
            note(QStringLiteral("cut"));
            const std::string expected = replacingSelection({});
            key(Qt::Key_X, Qt::ControlModifier);
            return expected;
        }
        case StepKind::UndoOrRedo: {
            const bool undo = chance(60);
            note(undo ? QStringLiteral("undo") : QStringLiteral("redo"));
            if (undo)
                key(Qt::Key_Z, Qt::ControlModifier);
            else
                key(Qt::Key_Y, Qt::ControlModifier);
            // Undo and redo bring back only texts there have been.
            mustHaveBeen_ = true;
            return std::nullopt;
        }
        case StepKind::MoveKey: {
            static const Qt::Key moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                            Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
            const Qt::Key move = moves[below(std::size(moves))];
            Qt::KeyboardModifiers modifiers;
            if (chance(40))
                modifiers |= Qt::ShiftModifier;
            if (chance(25))
                modifiers |= Qt::ControlModifier;
            note(QStringLiteral("move key %1 %2").arg(int(move)).arg(int(modifiers)));
            key(move, modifiers);
            return model_;
        }
        case StepKind::SelectAll:
            note(QStringLiteral("select all"));
            key(Qt::Key_A, Qt::ControlModifier);
            return model_;
        case StepKind::Click: {
            const QPoint at = somePoint();
            note(QStringLiteral("click %1,%2").arg(at.x()).arg(at.y()));
            sendLeftButton(viewport, QEvent::MouseButtonPress, at);
            if (chance(60))
                releaseAt(viewport, at);
            return model_;
        }
        case StepKind::MultipleClickHeld: {
            const QPoint at = somePoint();
            const bool triple = chance(40);
            note(QStringLiteral("%1 click held at %2,%3").arg(triple ? u"triple" : u"double").arg(at.x()).arg(at.y()));
            if (triple)
                tripleClickAndHold(viewport, at);
            else
                doubleClickAndHold(viewport, at);
            return model_;
        }
        case StepKind::MoveHeld: {
            const QPoint at = somePoint();
            note(QStringLiteral("move held to %1,%2").arg(at.x()).arg(at.y()));
            moveHeldTo(viewport, at);
            if (chance(30)) {
                note(QStringLiteral("release"));
                releaseAt(viewport, at);
            }
            return model_;
        }
        case StepKind::DropFromElsewhere: {
            // A drop from elsewhere, where the model can tell the offset.
            const QPoint at(somePoint().x(), static_cast<int>(below(static_cast<std::size_t>(viewport->height()))));
            const std::size_t offset = area_->offsetAt(at + viewport->pos());
            QMimeData mime;
            mime.setText(someText());
            note(QStringLiteral("drop %1 at %2,%3").arg(mime.text()).arg(at.x()).arg(at.y()));
            dropFromElsewhere(viewport, at, mime);
            if (offset == charcount::memo::kNoOffset)
                return std::nullopt;
            const std::string entered = enteredBytes(mime.text());
            if (model_.size() + entered.size() > kCapacity)
                return model_;
            return model_.substr(0, offset) + entered + model_.substr(offset);
        }
        case StepKind::InputMethodCommit: {
            const QString committed = someText();
            note(QStringLiteral("input method commits %1").arg(committed));
            const std::string expected = replacingSelection(enteredBytes(committed));
            if (chance(30)) {
                QInputMethodEvent preedit(QStringLiteral("pre"), {});
                QApplication::sendEvent(area_.get(), &preedit);
            }
            commitFromInputMethod(area_.get(), committed);
            return expected;
        }
        case StepKind::SetSelection: {
            const std::size_t size = model_.size() + 3;
            const std::size_t anchor = below(size);
            const std::size_t to = below(size);
            note(QStringLiteral("set selection %1..%2").arg(anchor).arg(to));
            area_->setSelection(anchor, to);
            return model_;
        }
        case StepKind::Load: {
            QByteArray loaded;
            const std::size_t lines = below(8);
            for (std::size_t line = 0; line < lines; ++line)
                loaded += QByteArray("line ") + QByteArray::number(qulonglong(below(1000))) + "\r\n";
            note(QStringLiteral("load %1 characters").arg(loaded.size()));
            area_->load(asText(loaded));
            return asString(loaded);
        }
        case StepKind::ClickRightOfALine: {
            // Right of a line's end: at a soft break, the caret stands at
            // the end of the line the break ends.
            const QPoint at(viewport->width() - 1 - static_cast<int>(below(3)),
                            static_cast<int>(below(static_cast<std::size_t>(viewport->height()))));
            note(QStringLiteral("click right of a line at %1,%2").arg(at.x()).arg(at.y()));
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            return model_;
        }
        case StepKind::WheelAndEvents: {
            note(QStringLiteral("wheel and events"));
            const QPoint at = viewport->rect().center();
            QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, chance(50) ? 120 : -120), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            // Timers run: the caret's blink and the scrolling of a held drag.
            QCoreApplication::processEvents();
            return model_;
        }
        }
        Q_UNREACHABLE(); // every kind is handled above
    }

    std::string bytesNow() const { return asString(bytes(*area_)); }

    void checkAfterStep(const std::optional<std::string>& expected)
    {
        if (QTest::currentTestFailed())
            return;
        const std::string text = bytesNow();
        if (std::exchange(mustHaveBeen_, false) && !seen_.contains(text))
            QFAIL(qPrintable(failure(QStringLiteral("undo or redo made a text there never was: \"%1\"")
                                         .arg(QString::fromLatin1(text.c_str())))));
        if (expected && text != *expected)
            QFAIL(qPrintable(
                failure(QStringLiteral("the text is \"%1\", the model's \"%2\"")
                            .arg(QString::fromLatin1(text.c_str()), QString::fromLatin1(expected->c_str())))));
        if (!isWellFormed(text) || text.size() > kCapacity)
            QFAIL(qPrintable(
                failure(QStringLiteral("the text is malformed: \"%1\"").arg(QString::fromLatin1(text.c_str())))));
        for (const std::size_t offset : {area_->caret(), area_->anchor(), area_->topOffset()})
            if (!isBoundary(text, offset))
                QFAIL(qPrintable(
                    failure(QStringLiteral("offset %1 is outside the text or inside a line break").arg(offset))));
        if (area_->visualLineAround(area_->topOffset()).first != area_->topOffset())
            QFAIL(qPrintable(failure(QStringLiteral("the view's top is not a line's start"))));
        if (!caretDrawnAtItsOffset(text))
            QFAIL(qPrintable(failure(QStringLiteral("the caret at %1 is drawn at %2,%3")
                                         .arg(area_->caret())
                                         .arg(area_->caretRect().left())
                                         .arg(area_->caretRect().top()))));
        model_ = text;
        seen_.insert(text);
    }

    // Where the caret is drawn, when on screen: before the character after
    // it, after the one before it on that one's line (at the end of a line
    // that a soft break ends), or at the right edge among spaces that hang
    // past it.
    bool caretDrawnAtItsOffset(const std::string& text)
    {
        const QRect caret = area_->caretRect();
        if (caret.isNull())
            return true;
        const std::size_t offset = area_->caret();
        const QRect after = area_->characterRect(offset);
        if (after.topLeft() == caret.topLeft())
            return true;
        if (offset > 0 && text[offset - 1] != '\n') {
            const QRect before = area_->characterRect(offset - 1);
            if (before.top() == caret.top() && before.right() + 1 == caret.left())
                return true;
        }
        const QRect frame = area_->viewport()->geometry();
        const int edge = frame.right() + 1 - (area_->characterRect(area_->topOffset()).left() - frame.left());
        return after.top() == caret.top() && caret.left() == edge && after.left() >= edge;
    }

    QString failure(const QString& what) const
    {
        QString message = QStringLiteral("step %1: %2\nthe steps before it:").arg(step_).arg(what);
        for (const QString& line : log_)
            message += u'\n' + line;
        return message;
    }

    std::mt19937 random_;
    std::unique_ptr<MemoArea> area_;
    std::string model_;
    std::set<std::string> seen_;
    std::deque<QString> log_;
    unsigned step_ = 0;
    bool mustHaveBeen_ = false;
};

CHARCOUNT_QT_TEST_MAIN(MemoAreaRandomTest)
#include "memoarea_random_test.moc"
