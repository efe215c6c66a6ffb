#include "drop.h"
#include "memo_fixture.h"
#include "modal_closer.h"
#include "temp_files.h"
#include "test_main.h"
#include "text_bytes.h"
#include "typing.h"

#include "codepage/qt_code_page.h"
#include "ui/TMemo.h"

#include "core/load_text_file.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QTest>

#include <string>

using charcount::memoarea::MemoArea;

using charcount::Text;

namespace {

// Gives 255 bytes in rising order. Zero is left out because a load stops there, and the order puts
// LF, 0x0B, 0x0C and CR side by side, which the caller relies on.
QByteArray everyByteFrom1To255()
{
    QByteArray all;
    // The counter is an int, since one of eight bits could not reach 256 and the loop would not
    // end.
    for (int code = 1; code < 256; ++code)
        all += static_cast<char>(code);
    return all;
}

} // namespace

// Loading a file into the memo, the memo's capacity, and the count over
// whatever it holds.
class TMemoLoadTest : public MemoFixture {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each test function and each data row, so no text,
    // selection or undo step carries over to the next.
    void init() { showMemo(); }
    void cleanup() { memo_.reset(); }

    void loadShowsEveryByteFrom1To255AndGivesItBack()
    {
        TempFiles files;
        // CR and LF come back as the CR LF pairs they are normalised to.
        const QByteArray all = everyByteFrom1To255();
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("all.bin"), all));
        QByteArray expected = all;
        expected.replace("\n\x0B\x0C\r", "\r\n\x0B\x0C\r\n");
        QCOMPARE(asBytes(memo_->Text()), expected);
        QCOMPARE(
            memo_->shownText(0, memo_->document().size()),
            charcount::codepage::toQString(asText(expected)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    void loadNormalisesLineBreaksAndStopsAtTheFirstZeroByte_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
        // Only a CR followed by an LF is a pair, so LF CR is two breaks. In CR CR LF the first CR
        // stands alone and the second takes the LF, which again makes two.
        QTest::newRow("LF CR") << QByteArray("\n\r") << QByteArray("\r\n\r\n");
        QTest::newRow("CR CR LF") << QByteArray("\r\r\n") << QByteArray("\r\n\r\n");
        // Built from hex because a QByteArray made from a plain literal ends at its first zero.
        // The bytes are a, b, 0 and c, and the c is dropped along with the zero.
        QTest::newRow("zero byte") << QByteArray::fromHex("61620063") << QByteArray("ab");
        QTest::newRow("UTF-8 is not decoded") << QByteArray("\xD0\xB0") << QByteArray("\xD0\xB0");
    }
    void loadNormalisesLineBreaksAndStopsAtTheFirstZeroByte()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, text);
        TempFiles files;
        // Text already in the memo shows that a load replaces and does not append; in the empty
        // row it has to go from "old" to nothing.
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
        // One hundred lines of four letters and a break show as 500 characters, so the caret
        // stands at the very end while the selection begins near the top.
        memo_->setSelection(2, 500);
        const std::size_t top = memo_->topOffset();
        // With a top offset of 0, the comparison after the second load would pass even if that
        // load had scrolled back to the start.
        QVERIFY(top > 0);
        int changes = 0;
        // Connected after the first load, so that only the signals of the second are counted.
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

    // The letters and the Enter arrive as separate edits. The load replaces them all as a step of
    // its own and puts the caret at 0, so a single Ctrl+Z has to bring back the whole typed text,
    // not a part of it.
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
            // Reached only if nothing was thrown. QFAIL ends the test function, so the checks
            // after the catch are not made on a memo that did load.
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
        // An override cursor stays until it is restored, so an exception that skipped the
        // restoring would leave the whole program under the busy pointer.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void theCapacityIsTheLongestTextACountCounts()
    {
        // 2147483647 is 2^31 - 1, the largest signed 32-bit integer.
        QCOMPARE(TMemo::Capacity, std::size_t{2147483647});
    }

    void aTextOverTheCapacityIsRefusedAndTheMemoKeepsItsText()
    {
        TMemo memo(nullptr, 16);
        // Every LF becomes two characters: half the capacity and one more LF
        // make a text one over it.
        TempFiles files;
        // Nine LFs are 9 bytes on disk but 18 characters once normalised, against a capacity of
        // 16: judged by its size on disk, the file would pass.
        const auto path = files.write(QStringLiteral("big.txt"), QByteArray(9, '\n'));
        memo.insert(QStringLiteral("kept"));
        try {
            memo.Lines().LoadFromFile(path);
            QFAIL("a text over the capacity loaded");
        } catch (const charcount::LoadError& error) {
            QCOMPARE(QString::fromLocal8Bit(error.what()), QStringLiteral("Text exceeds memo capacity"));
        }
        QCOMPARE(asBytes(memo.Text()), QByteArray("kept"));
        // Eight LFs make exactly 16 characters, and a text that just fills the memo still loads.
        // The four of "kept" do not count against it, as they are replaced.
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
            QCOMPARE(dropFromElsewhere(memo.viewport(), QPoint(5, 5), mime).action, Qt::IgnoreAction);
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
        // Three of the E0 bytes come from the file, two from the typing at the end and two from
        // the paste at offset 1, which makes the 7 counted below.
        memo_->Lines().LoadFromFile(files.write(QStringLiteral("a.txt"), QByteArray("\xE0\xE0x\n\xE0")));
        QTest::keyClick(memo_.get(), Qt::Key_End, Qt::ControlModifier);
        typeText(memo_.get(), QStringLiteral("\u0430y\u0430"));
        memo_->setCaret(1);
        QApplication::clipboard()->setText(QStringLiteral("\u0430\u0430"));
        memo_->paste();
        QCOMPARE(asBytes(memo_->Text()), QByteArray("\xE0\xE0\xE0\xE0x\r\n\xE0\xE0y\xE0"));
        QCOMPARE(memo_->countCharacter("\xE0"), 7);
        // The file held a bare LF, so this CR is there only because the load normalised it.
        QCOMPARE(memo_->countCharacter("\r"), 1);
        // A needle counts only if it is exactly one character: two of them, though they do occur
        // side by side, give 0, and so does none.
        QCOMPARE(memo_->countCharacter("\xE0\xE0"), 0);
        QCOMPARE(memo_->countCharacter(""), 0);
    }
};

// The class has Q_OBJECT in a .cpp file, so moc's output is included after it, where the class is
// already defined.
CHARCOUNT_UI_TEST_MAIN(TMemoLoadTest)
#include "tmemo_load_test.moc"
