#include "modal_closer.h"
#include "temp_files.h"
#include "test_main.h"
#include "typing.h"

#include "ui/TMemo.h"
#include "ui/qt_text.h"

#include "core/load_text_file.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <string>

using charcount::Text;

namespace {

Text asText(const QByteArray& b)
{
    return Text(b.constData(), static_cast<std::size_t>(b.size()));
}

QByteArray asBytes(const Text& t)
{
    return QByteArray(t.data(), static_cast<qsizetype>(t.size()));
}

// `pieces` runs of `length` letters, each followed by `separator` (none when 0).
QByteArray runs(int pieces, int length, char separator = 0)
{
    QByteArray text;
    for (int i = 0; i < pieces; ++i) {
        text += QByteArray(length, 'x');
        if (separator != 0)
            text += separator;
    }
    return text;
}

// Leaves the clipboard and the selection with nothing to paste, as a desktop
// where nothing has been copied yet does. On X11 neither has an owner, and Qt
// then offers a QMimeData with no formats; elsewhere such a QMimeData is put
// on the clipboard.
void leaveNothingToPaste()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() == u"xcb") {
        clipboard->clear(QClipboard::Clipboard);
        clipboard->clear(QClipboard::Selection);
    } else {
        clipboard->setMimeData(new QMimeData);
    }
}

// Opens `widget`'s context menu as the menu key does and triggers the item
// whose caption, without its access key and shortcut, is `caption`, if it is
// enabled; the menu is closed either way.
void chooseFromContextMenu(QWidget* widget, const QString& caption)
{
    QTimer::singleShot(0, widget, [caption] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text().remove(u'&').section(u'\t', 0, 0) == caption)
                chosen = action;
        }
        QVERIFY2(chosen != nullptr, qPrintable(caption));
        menu->close();
        if (chosen->isEnabled())
            chosen->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
}

// Drags `data` over `widget` and drops it there, if the widget takes it.
void dropOn(QWidget* widget, const QMimeData& data)
{
    const QPoint at(5, 5);
    QWidget* target = widget->childAt(at) != nullptr ? widget->childAt(at) : widget;
    const QPoint local = target->mapFrom(widget, at);
    QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return;
    QDragMoveEvent move(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

QByteArray everyByteFrom1To255()
{
    QByteArray all;
    for (int code = 1; code < 256; ++code)
        all += static_cast<char>(code);
    return all;
}

} // namespace

class TMemoTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        memo_ = std::make_unique<TMemo>();
        memo_->resize(537, 321);
        memo_->show();
        QVERIFY(QTest::qWaitForWindowExposed(memo_.get()));
        memo_->activateWindow();
        memo_->setFocus();
    }
    void cleanup() { memo_.reset(); }

    void isEditableWrapsAtItsWidthAndHasNoScrollBars()
    {
        QVERIFY(!memo_->isReadOnly());
        QCOMPARE(memo_->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo_->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo_->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void enterAndShiftEnterBothInsertAnOrdinaryLineBreak()
    {
        QTest::keyClicks(memo_.get(), QStringLiteral("a"));
        QTest::keyClick(memo_.get(), Qt::Key_Return);
        QTest::keyClicks(memo_.get(), QStringLiteral("b"));
        QTest::keyClick(memo_.get(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(memo_.get(), QStringLiteral("c"));
        QTest::keyClick(memo_.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(asBytes(memo_->Text()), QByteArray("a\r\nb\r\nc\r\n"));
    }

    void charactersWithoutACodeBecomeQuestionMarksAsTheyAreTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("greek alpha") << QStringLiteral("a\u03B1b") << QByteArray("a?b");
        QTest::newRow("chinese") << QStringLiteral("\u4E2D\u6587") << QByteArray("??");
        QTest::newRow("emoji, a surrogate pair") << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
        QTest::newRow("cyrillic and nbsp stay") << QStringLiteral("\u0430\u00A0\u0401") << QByteArray("\xE0\xA0\xA8");
    }
    void charactersWithoutACodeBecomeQuestionMarksAsTheyAreTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, text);
        // What is shown is what is counted.
        const QString shown = charcount::ui::toQString(asText(text));
        typeText(memo_.get(), typed);
        QCOMPARE(memo_->document()->toRawText(), shown);
        QCOMPARE(asBytes(memo_->Text()), text);
        memo_->clear();
        commitFromInputMethod(memo_.get(), typed);
        QCOMPARE(memo_->document()->toRawText(), shown);
    }

    void pastedCharactersWithoutACodeBecomeQuestionMarksAndLineSeparatorsBreaks()
    {
        QApplication::clipboard()->setText(QStringLiteral("\u0430\u2028\u03B2\u00A0z\nq"));
        memo_->paste();
        QCOMPARE(asBytes(memo_->Text()), QByteArray("\xE0\r\n?\xA0z\r\nq"));
        // What is shown is what is counted.
        QCOMPARE(memo_->document()->toRawText(),
                 QStringLiteral("\u0430\u2029?\u00A0z\u2029q"));
    }

    // Qt 6.4's text control dereferenced the first format of what it pasted,
    // and a desktop where nothing has been copied offers none: every way of
    // pasting ended the program and lost the text.
    void aPasteOfNothingChangesNothingHoweverItIsPasted_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : {"Ctrl+V", "Shift+Insert", "context menu", "middle click", "drop"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void aPasteOfNothingChangesNothingHoweverItIsPasted()
    {
        QFETCH(QString, way);
        if (way == u"middle click" && !QGuiApplication::clipboard()->supportsSelection())
            QSKIP("no selection to paste from on this platform (it runs on an X server)");
        typeText(memo_.get(), QStringLiteral("kept"));
        leaveNothingToPaste();
        // "Paste" in Qt's Russian translation, without its access key.
        const QString paste = QString::fromUtf8("\xD0\x92\xD1\x81\xD1\x82\xD0\xB0\xD0\xB2\xD0\xB8\xD1\x82\xD1\x8C");
        if (way == u"Ctrl+V") {
            QTest::keyClick(memo_.get(), Qt::Key_V, Qt::ControlModifier);
        } else if (way == u"Shift+Insert") {
            QTest::keyClick(memo_.get(), Qt::Key_Insert, Qt::ShiftModifier);
        } else if (way == u"context menu") {
            chooseFromContextMenu(memo_.get(), paste);
        } else if (way == u"middle click") {
            QWidget* target = memo_->childAt(5, 5) != nullptr ? memo_->childAt(5, 5) : memo_.get();
            QTest::mouseClick(target, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
        } else {
            const QMimeData nothing;
            dropOn(memo_.get(), nothing);
        }
        QCOMPARE(asBytes(memo_->Text()), QByteArray("kept"));

        // The program goes on: the next paste of text pastes it.
        QApplication::clipboard()->setText(QStringLiteral("!"));
        QTest::keyClick(memo_.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(memo_.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(asBytes(memo_->Text()), QByteArray("kept!"));
    }

    void aPasteWithReplacementsIsUndoneInOneStep()
    {
        QTest::keyClicks(memo_.get(), QStringLiteral("ab"));
        QApplication::clipboard()->setText(QStringLiteral("\u03B1\u03B2"));
        memo_->paste();
        QCOMPARE(asBytes(memo_->Text()), QByteArray("ab??"));
        memo_->undo();
        QCOMPARE(asBytes(memo_->Text()), QByteArray("ab"));
    }

    void textHasCrLfForEveryLineBreakAndKeepsNoBreakSpaces()
    {
        memo_->setPlainText(QStringLiteral("a\u00A0b\n\nc\n"));
        QCOMPARE(asBytes(memo_->Text()), QByteArray("a\xA0" "b\r\n\r\nc\r\n"));
    }

    void loadShowsEveryByteFrom1To255AndGivesItBack()
    {
        TempFiles files;
        // CR and LF come back as the CR LF pairs they are normalised to.
        const QByteArray all = everyByteFrom1To255();
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("all.bin"), all));
        QByteArray expected = all;
        expected.replace("\n\x0B\x0C\r", "\r\n\x0B\x0C\r\n");
        QCOMPARE(asBytes(memo_->Text()), expected);
        QCOMPARE(memo_->document()->toRawText(),
                 charcount::ui::toQString(asText(expected)).replace(QStringLiteral("\r\n"), QChar(QChar::ParagraphSeparator)));
    }

    void loadNormalisesLineBreaksAndStopsAtTheFirstZeroByte_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
        QTest::newRow("LF CR") << QByteArray("\n\r") << QByteArray("\r\n\r\n");
        QTest::newRow("CR CR LF") << QByteArray("\r\r\n") << QByteArray("\r\n\r\n");
        QTest::newRow("zero byte") << QByteArray::fromHex("61620063") << QByteArray("ab");
        QTest::newRow("UTF-8 is not decoded") << QByteArray("\xD0\xB0") << QByteArray("\xD0\xB0");
    }
    void loadNormalisesLineBreaksAndStopsAtTheFirstZeroByte()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, text);
        TempFiles files;
        memo_->setPlainText(QStringLiteral("old"));
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("f.txt"), file));
        QCOMPARE(asBytes(memo_->Text()), text);
    }

    void loadOfTheSameTextLeavesCursorSelectionUndoAndModifiedStateAlone()
    {
        TempFiles files;
        const auto path = files.write(QStringLiteral("same.txt"), QByteArray("one\ntwo\n"));
        memo_->Lines().LoadFromFile(path);
        QTextCursor cursor = memo_->textCursor();
        cursor.setPosition(2);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        memo_->setTextCursor(cursor);
        memo_->document()->setModified(false);
        const int undoSteps = memo_->document()->availableUndoSteps();

        memo_->Lines().LoadFromFile(path);

        QCOMPARE(memo_->textCursor().anchor(), 2);
        QCOMPARE(memo_->textCursor().position(), 6);
        QVERIFY(!memo_->document()->isModified());
        QCOMPARE(memo_->document()->availableUndoSteps(), undoSteps);
    }

    void loadOverTypedTextIsUndoneInOneStep()
    {
        TempFiles files;
        QTest::keyClicks(memo_.get(), QStringLiteral("typed"));
        QTest::keyClick(memo_.get(), Qt::Key_Return);
        QTest::keyClicks(memo_.get(), QStringLiteral("more"));
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("new.txt"), QByteArray("loaded")));
        QCOMPARE(asBytes(memo_->Text()), QByteArray("loaded"));
        QCOMPARE(memo_->textCursor().position(), 0);
        QTest::keyClick(memo_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(asBytes(memo_->Text()), QByteArray("typed\r\nmore"));
    }

    void aFailedLoadLeavesTheMemoAsItWasAndRestoresThePointer()
    {
        TempFiles files;
        memo_->setPlainText(QStringLiteral("kept"));
        const auto missing = files.missing(QStringLiteral("nope.txt"));
        try {
            memo_->Lines().LoadFromFile(missing);
            QFAIL("a missing file loaded");
        } catch (const charcount::LoadError& error) {
            QCOMPARE(QString::fromLocal8Bit(error.what()),
                     QStringLiteral("Cannot open file \"%1\". No such file or directory")
                         .arg(QString::fromLocal8Bit(missing.c_str())));
        }
        QCOMPARE(asBytes(memo_->Text()), QByteArray("kept"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void aTextOverTheCapacityIsRefusedAndTheMemoKeepsItsText()
    {
        // Every LF becomes two characters: half the capacity and one more LF
        // make a text one pair over it.
        TempFiles files;
        const auto path = files.write(QStringLiteral("big.txt"),
                                      QByteArray(static_cast<qsizetype>(TMemo::Capacity / 2 + 1), '\n'));
        memo_->setPlainText(QStringLiteral("kept"));
        QVERIFY_THROWS_EXCEPTION(charcount::LoadError, memo_->Lines().LoadFromFile(path));
        try {
            memo_->Lines().LoadFromFile(path);
        } catch (const charcount::LoadError& error) {
            QCOMPARE(QString::fromLocal8Bit(error.what()), QStringLiteral("Text exceeds memo capacity"));
        }
        QCOMPARE(asBytes(memo_->Text()), QByteArray("kept"));
    }

    void wrapsAnywhereOnlyWhileALineHoldsALongUnbrokenRun_data()
    {
        constexpr int limit = TMemo::LongestWordWrappedRun;
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QTextOption::WrapMode>("mode");
        constexpr auto atWords = QTextOption::WrapAtWordBoundaryOrAnywhere;
        constexpr auto anywhere = QTextOption::WrapAnywhere;
        QTest::newRow("one long line of words") << runs(4000, 7, ' ') << atWords;
        QTest::newRow("a run as long as the limit") << runs(1, limit) << atWords;
        QTest::newRow("a run one longer") << runs(1, limit + 1) << anywhere;
        // A break opportunity follows the space: a run and its space are one piece.
        QTest::newRow("runs of the limit with their spaces") << runs(5, limit - 1, ' ') << atWords;
        QTest::newRow("runs one longer with their spaces") << runs(5, limit, ' ') << anywhere;
        QTest::newRow("runs joined by hyphens") << runs(5, limit / 2, '-') << atWords;
        QTest::newRow("runs joined by no-break spaces") << runs(3, limit / 2, '\xA0') << anywhere;
        QTest::newRow("runs on lines of their own") << runs(5, limit, '\n') << atWords;
        QTest::newRow("a run among lines of words")
            << runs(30, 9, ' ') + "\r\n" + runs(1, limit + 1) + "\r\n" + runs(30, 9, ' ') << anywhere;
        QTest::newRow("a run of Cyrillic letters") << QByteArray(limit + 1, '\xE0') << anywhere;
        QTest::newRow("a run of digits") << QByteArray(limit + 1, '7') << anywhere;
    }
    void wrapsAnywhereOnlyWhileALineHoldsALongUnbrokenRun()
    {
        QFETCH(QByteArray, file);
        QFETCH(QTextOption::WrapMode, mode);
        TempFiles files;
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("f.txt"), file));
        QCOMPARE(memo_->wordWrapMode(), mode);
        // And wrapping at word boundaries again once the memo holds ordinary text.
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("g.txt"), QByteArray("plain words")));
        QCOMPARE(memo_->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    void editsAndUndoChooseTheWrapAsALongRunComesAndGoes()
    {
        const QString run = charcount::ui::toQString(asText(runs(1, TMemo::LongestWordWrappedRun + 2)));
        QTest::keyClicks(memo_.get(), QStringLiteral("some words "));
        QApplication::clipboard()->setText(run);
        memo_->paste();
        QCOMPARE(memo_->wordWrapMode(), QTextOption::WrapAnywhere);

        // A line break in its middle leaves two runs within the limit.
        QTextCursor cursor = memo_->textCursor();
        cursor.setPosition(11 + run.size() / 2);
        memo_->setTextCursor(cursor);
        QTest::keyClick(memo_.get(), Qt::Key_Return);
        QCOMPARE(memo_->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        QTest::keyClick(memo_.get(), Qt::Key_Backspace);
        QCOMPARE(memo_->wordWrapMode(), QTextOption::WrapAnywhere);

        // Removing the run's line, and undoing that.
        QTest::keyClick(memo_.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo_.get(), Qt::Key_Delete);
        QCOMPARE(memo_->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        memo_->undo();
        QCOMPARE(memo_->wordWrapMode(), QTextOption::WrapAnywhere);
        memo_->redo();
        QCOMPARE(memo_->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    void aLongRunIsNeverLaidOutWrappingAtWordBoundaries()
    {
        // Laid out at word boundaries, 400 KB of one run took 8.6 s and 5 MB
        // over 5 minutes. The document's layout lays a change out right after
        // the document reports it, so the wrap in effect when a later
        // receiver hears of the change is the one the change is laid out with.
        constexpr int length = 100'000;
        const QByteArray run = runs(1, length);
        QList<QTextOption::WrapMode> modes;
        connect(memo_->document(), &QTextDocument::contentsChange, memo_.get(), [&] {
            if (memo_->document()->characterCount() > length)
                modes.push_back(memo_->wordWrapMode());
        });
        TempFiles files;
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("run.bin"), run));
        memo_->clear();
        QApplication::clipboard()->setText(charcount::ui::toQString(asText(run)));
        memo_->paste();
        QTest::keyClicks(memo_.get(), QStringLiteral("y"));
        QCOMPARE(modes, QList<QTextOption::WrapMode>(3, QTextOption::WrapAnywhere));
    }

private:
    std::unique_ptr<TMemo> memo_;
};

CHARCOUNT_UI_TEST_MAIN(TMemoTest)
#include "tmemo_test.moc"
