#include "modal_closer.h"
#include "temp_files.h"
#include "test_main.h"
#include "typing.h"

#include "memoarea/qt_text.h"
#include "ui/TMemo.h"

#include "core/load_text_file.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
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
        QCOMPARE(memo_->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo_->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // One hard line of words, wider than the memo: it goes on below,
        // every character within the width.
        typeText(memo_.get(), QString::fromLatin1(runs(200, 7, ' ')));
        QCOMPARE(memo_->caret(), memo_->document().size());
        QVERIFY(memo_->viewport()->geometry().contains(memo_->caretRect()));
        QTest::keyClick(memo_.get(), Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(memo_->characterRect(0).top() < memo_->characterRect(200).top());
        for (std::size_t offset : {std::size_t{0}, std::size_t{100}, std::size_t{200}})
            QVERIFY(memo_->viewport()->geometry().contains(memo_->characterRect(offset)));
    }

    void aRunLongerThanALineWrapsAtTheLastCharacterThatFits()
    {
        // A run with no break opportunity at all (base64, binary data): every
        // line but the last is full, none wider than the memo.
        TempFiles files;
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("run.bin"), runs(1, 100'000)));
        const int right = memo_->viewport()->geometry().right();
        std::size_t lineStart = 0;
        int lines = 1;
        for (std::size_t offset = 1; offset < 2000; ++offset) {
            const QRect character = memo_->characterRect(offset);
            if (character.isNull())
                break;
            QVERIFY(character.right() <= right);
            if (character.top() != memo_->characterRect(lineStart).top()) {
                // The first character of the line did not fit on the one before.
                const QRect previous = memo_->characterRect(offset - 1);
                QVERIFY(previous.right() + character.width() > right - 4);
                lineStart = offset;
                ++lines;
            }
        }
        QVERIFY(lines > 3);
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
        QCOMPARE(memo_->shownText(0, memo_->document().size()), shown);
        QCOMPARE(asBytes(memo_->Text()), text);
        memo_->selectAll();
        memo_->deleteSelection();
        commitFromInputMethod(memo_.get(), typed);
        QCOMPARE(memo_->shownText(0, memo_->document().size()), shown);
    }

    void pastedCharactersWithoutACodeBecomeQuestionMarksAndLineSeparatorsBreaks()
    {
        QApplication::clipboard()->setText(QStringLiteral("\u0430\u2028\u03B2\u00A0z\nq"));
        memo_->paste();
        QCOMPARE(asBytes(memo_->Text()), QByteArray("\xE0\r\n?\xA0z\r\nq"));
        // What is shown is what is counted.
        QCOMPARE(memo_->shownText(0, memo_->document().size()), QStringLiteral("\u0430\n?\u00A0z\nq"));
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
        memo_->insert(QStringLiteral("a\u00A0b\n\nc\n"));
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
        QCOMPARE(memo_->shownText(0, memo_->document().size()),
                 charcount::ui::toQString(asText(expected)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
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
        memo_->insert(QStringLiteral("old"));
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("f.txt"), file));
        QCOMPARE(asBytes(memo_->Text()), text);
    }

    void loadOfTheSameTextLeavesCaretSelectionViewAndUndoAlone()
    {
        TempFiles files;
        QByteArray lines;
        for (int i = 0; i < 100; ++i)
            lines += "line\n";
        const auto path = files.write(QStringLiteral("same.txt"), lines);
        memo_->Lines().LoadFromFile(path);
        QTest::keyClick(memo_.get(), Qt::Key_End, Qt::ControlModifier);
        memo_->setSelection(2, 500);
        const std::size_t top = memo_->topOffset();
        QVERIFY(top > 0);
        int changes = 0;
        connect(memo_.get(), &MemoArea::contentsChanged, this, [&] { ++changes; });

        memo_->Lines().LoadFromFile(path);

        QCOMPARE(changes, 0);
        QCOMPARE(memo_->anchor(), std::size_t{2});
        QCOMPARE(memo_->caret(), std::size_t{500});
        QCOMPARE(memo_->topOffset(), top);
        // One step to undo, the first load: the second added none.
        memo_->undo();
        QCOMPARE(asBytes(memo_->Text()), QByteArray());
        QVERIFY(!memo_->document().canUndo());
    }

    void loadOverTypedTextIsUndoneInOneStep()
    {
        TempFiles files;
        QTest::keyClicks(memo_.get(), QStringLiteral("typed"));
        QTest::keyClick(memo_.get(), Qt::Key_Return);
        QTest::keyClicks(memo_.get(), QStringLiteral("more"));
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("new.txt"), QByteArray("loaded")));
        QCOMPARE(asBytes(memo_->Text()), QByteArray("loaded"));
        QCOMPARE(memo_->caret(), std::size_t{0});
        QTest::keyClick(memo_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(asBytes(memo_->Text()), QByteArray("typed\r\nmore"));
    }

    void aFailedLoadLeavesTheMemoAsItWasAndRestoresThePointer()
    {
        TempFiles files;
        memo_->insert(QStringLiteral("kept"));
        const auto missing = files.missing(QStringLiteral("nope.txt"));
        try {
            memo_->Lines().LoadFromFile(missing);
            QFAIL("a missing file loaded");
        } catch (const charcount::LoadError& error) {
#ifdef Q_OS_WIN
            // The message is UTF-8; its reason is the system's text for the
            // error, which Wine words otherwise than Windows.
            const QString named = QStringLiteral("Cannot open file \"%1\". ")
                                      .arg(QDir::toNativeSeparators(QString::fromStdWString(missing.native())));
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.startsWith(named) && message.size() > named.size(), qPrintable(message));
#else
            QCOMPARE(QString::fromLocal8Bit(error.what()),
                     QStringLiteral("Cannot open file \"%1\". No such file or directory")
                         .arg(QString::fromLocal8Bit(missing.c_str())));
#endif
        }
        QCOMPARE(asBytes(memo_->Text()), QByteArray("kept"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void theCapacityIsTheLongestTextACountCounts()
    {
        QCOMPARE(TMemo::Capacity, std::size_t{2147483647});
    }

    void aTextOverTheCapacityIsRefusedAndTheMemoKeepsItsText()
    {
        TMemo memo(nullptr, 16);
        // Every LF becomes two characters: half the capacity and one more LF
        // make a text one over it.
        TempFiles files;
        const auto path = files.write(QStringLiteral("big.txt"), QByteArray(9, '\n'));
        memo.insert(QStringLiteral("kept"));
        try {
            memo.Lines().LoadFromFile(path);
            QFAIL("a text over the capacity loaded");
        } catch (const charcount::LoadError& error) {
            QCOMPARE(QString::fromLocal8Bit(error.what()), QStringLiteral("Text exceeds memo capacity"));
        }
        QCOMPARE(asBytes(memo.Text()), QByteArray("kept"));
        memo.Lines().LoadFromFile(files.write(QStringLiteral("full.txt"), QByteArray(8, '\n')));
        QCOMPARE(memo.Text().size(), std::size_t{16});
    }

    void anEditPastTheCapacityIsRefusedWithTheErrorBox_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : {"typed", "Enter", "pasted", "dropped", "input method", "screen reader"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    // Typing, a paste or a drop could grow the text past what a count can
    // count, where a load of the same text was refused.
    void anEditPastTheCapacityIsRefusedWithTheErrorBox()
    {
        QFETCH(QString, way);
        TMemo memo(nullptr, 8);
        memo.resize(300, 200);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.load(asText("1234567"));
        memo.setCaret(3);
        const QString entered = QStringLiteral("ab");
        ModalCloser closer;
        if (way == u"typed") {
            typeText(&memo, entered);
        } else if (way == u"Enter") {
            QTest::keyClick(&memo, Qt::Key_X);
            QTest::keyClick(&memo, Qt::Key_Return);
        } else if (way == u"pasted") {
            QApplication::clipboard()->setText(entered);
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        } else if (way == u"dropped") {
            QMimeData mime;
            mime.setText(entered);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(memo.viewport(), &enter);
            QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(memo.viewport(), &drop);
            QCOMPARE(drop.dropAction(), Qt::IgnoreAction);
        } else if (way == u"input method") {
            commitFromInputMethod(&memo, entered);
        } else {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&memo);
            QVERIFY(accessible != nullptr && accessible->editableTextInterface() != nullptr);
            accessible->editableTextInterface()->insertText(0, entered);
        }
        QTRY_COMPARE(closer.boxes.size(), std::size_t{1});
        QCOMPARE(closer.boxes.front().text, QStringLiteral("Text exceeds memo capacity."));
        QCOMPARE(closer.boxes.front().icon, QMessageBox::Critical);
        // One character up to the capacity went in; the edit past it did not.
        const QByteArray expected = way == u"typed" ? "123a4567" : way == u"Enter" ? "123x4567" : "1234567";
        QCOMPARE(asBytes(memo.Text()), expected);
    }

    void theCountReadsTheTextWhereverItCameFrom()
    {
        TempFiles files;
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("a.txt"), QByteArray("\xE0\xE0x\n\xE0")));
        QTest::keyClick(memo_.get(), Qt::Key_End, Qt::ControlModifier);
        typeText(memo_.get(), QStringLiteral("\u0430y\u0430"));
        memo_->setCaret(1);
        QApplication::clipboard()->setText(QStringLiteral("\u0430\u0430"));
        memo_->paste();
        QCOMPARE(asBytes(memo_->Text()), QByteArray("\xE0\xE0\xE0\xE0x\r\n\xE0\xE0y\xE0"));
        QCOMPARE(memo_->countCharacter("\xE0"), 7);
        QCOMPARE(memo_->countCharacter("\r"), 1);
        QCOMPARE(memo_->countCharacter("\xE0\xE0"), 0);
        QCOMPARE(memo_->countCharacter(""), 0);
    }

private:
    std::unique_ptr<TMemo> memo_;
};

CHARCOUNT_UI_TEST_MAIN(TMemoTest)
#include "tmemo_test.moc"
