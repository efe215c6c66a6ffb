#pragma once

// The steps of the text area's randomized test, as a hurried hand takes
// them: keys, held double and triple clicks with drags, pastes, drops, the
// input method, loads, undo and redo, in any order, each with the text that a
// plain model of it says it leaves. The order of the draws is part of a
// seed's replay.
#include "drop.h"
#include "held_mouse.h"
#include "memo_texts.h"
#include "typing.h"

#include "codepage/qt_code_page.h"
#include "memoarea/MemoArea.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>

#include <deque>
#include <optional>
#include <random>
#include <string>

namespace random_use {

using charcount::memoarea::MemoArea;

// The capacity of the area under test: small, so that edits meet it.
constexpr std::size_t kCapacity = 400;

// Characters that exercise words, spaces, hyphens, tabs, Cyrillic, line
// breaks in every form and characters with no code.
inline const QString kEntered[] = {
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

inline std::string asString(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline std::string enteredBytes(const QString& text)
{
    const charcount::Text entered = charcount::codepage::toEnteredText(text);
    return std::string(entered.begin(), entered.end());
}

// The steps drawn from one seed on `area`, each with the model's text after
// it, and the last steps taken.
class RandomSteps {
public:
    RandomSteps(MemoArea& area, unsigned seed)
        : area_(area)
        , random_(seed)
    {
    }

    // Step `step` on the text the model holds, `model`. Returns the text it
    // must leave, where the model knows it; nothing where only the text's
    // form can be checked.
    std::optional<std::string> take(unsigned step, const std::string& model)
    {
        step_ = step;
        model_ = model;
        undidOrRedid_ = false;
        QWidget* viewport = area_.viewport();
        const std::size_t caret = area_.caret();
        const bool selection = area_.hasSelection();
        switch (kDrawnKinds[below(std::size(kDrawnKinds))]) {
        case StepKind::Type: {
            const QString typed = kEntered[below(7)];
            note(QStringLiteral("type %1").arg(typed));
            const std::string expected = typing(enteredBytes(typed));
            typeText(&area_, typed);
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
            undidOrRedid_ = true;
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
            const std::size_t offset = area_.offsetAt(at + viewport->pos());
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
                QApplication::sendEvent(&area_, &preedit);
            }
            commitFromInputMethod(&area_, committed);
            return expected;
        }
        case StepKind::SetSelection: {
            const std::size_t size = model_.size() + 3;
            const std::size_t anchor = below(size);
            const std::size_t to = below(size);
            note(QStringLiteral("set selection %1..%2").arg(anchor).arg(to));
            area_.setSelection(anchor, to);
            return model_;
        }
        case StepKind::Load: {
            QByteArray loaded;
            const std::size_t lines = below(8);
            for (std::size_t line = 0; line < lines; ++line)
                loaded += QByteArray("line ") + QByteArray::number(qulonglong(below(1000))) + "\r\n";
            note(QStringLiteral("load %1 characters").arg(loaded.size()));
            area_.load(asText(loaded));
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

    // Whether the last step was an undo or a redo, which bring back only
    // texts there have been.
    bool undidOrRedid() const { return undidOrRedid_; }
    // The last steps taken, oldest first, for a failure's message.
    const std::deque<QString>& log() const { return log_; }

private:
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    bool chance(int percent) { return static_cast<int>(below(100)) < percent; }

    QString someText() { return kEntered[below(std::size(kEntered))]; }

    // A point in the viewport, now and then above or below it.
    QPoint somePoint()
    {
        const QWidget* viewport = area_.viewport();
        const int x = static_cast<int>(below(static_cast<std::size_t>(viewport->width())));
        const int y = static_cast<int>(below(static_cast<std::size_t>(viewport->height() + 40))) - 20;
        return {x, y};
    }

    // The text after replacing the selection by `entered`, or the text as
    // it is when that would pass the capacity.
    std::string replacingSelection(const std::string& entered) const
    {
        const std::size_t from = area_.selectionStart();
        const std::size_t to = area_.selectionEnd();
        if (model_.size() - (to - from) + entered.size() > kCapacity)
            return model_;
        return model_.substr(0, from) + entered + model_.substr(to);
    }

    // The text after typing `typed` a key at a time: the first character in
    // place of the selection, each one while it fits in the capacity.
    std::string typing(const std::string& typed) const
    {
        std::string text = model_;
        std::size_t at = area_.selectionStart();
        std::size_t removed = area_.selectionEnd() - at;
        for (const char c : typed) {
            if (text.size() - removed + 1 > kCapacity)
                break;
            text.replace(at++, removed, 1, c);
            removed = 0;
        }
        return text;
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&area_, key, modifiers); }

    void note(const QString& what)
    {
        log_.push_back(QStringLiteral("%1: %2").arg(step_).arg(what));
        if (log_.size() > 25)
            log_.pop_front();
    }

    MemoArea& area_;
    std::mt19937 random_;
    std::string model_;
    std::deque<QString> log_;
    unsigned step_ = 0;
    bool undidOrRedid_ = false;
};

} // namespace random_use
