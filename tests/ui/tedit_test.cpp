#include "drop.h"
#include "marked_codes.h"
#include "test_main.h"
#include "text_bytes.h"
#include "typing.h"

#include "codepage/qt_code_page.h"
#include "ui/TEdit.h"
#include "ui/TMemo.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>

using charcount::memoarea::MemoArea;
using Offset = MemoArea::Offset;

// How text enters the field.
enum class Entry { Typed, Pasted, InputMethod, Dropped, ScreenReader, SetByProgram };

class TEditTest : public QObject {
    Q_OBJECT
private slots:
    void textIsTheWindows1251BytesOfWhatIsTyped()
    {
        TEdit edit;
        // The input is U+0430, a space, "a&", a no-break space and U+0401. In Windows-1251 these
        // are E0, 20, 61, 26, A0 and A8: one byte for each character, with the ampersand kept as
        // text and the no-break space not turned into a plain one.
        typeText(&edit, QString::fromUtf8("\xD0\xB0 a&\xC2\xA0\xD0\x81"));
        QCOMPARE(asBytes(edit.Text()), QByteArray("\xE0 a&\xA0\xA8"));
    }

    void charactersWithoutACodeBecomeQuestionMarksHoweverTheyEnter_data()
    {
        QTest::addColumn<Entry>("way");
        QTest::newRow("typed") << Entry::Typed;
        QTest::newRow("pasted") << Entry::Pasted;
        QTest::newRow("input method") << Entry::InputMethod;
        QTest::newRow("set by the program") << Entry::SetByProgram;
    }
    void charactersWithoutACodeBecomeQuestionMarksHoweverTheyEnter()
    {
        QFETCH(Entry, way);
        TEdit edit;
        const QString entered = QStringLiteral("a\u03B1\U0001F600b");
        switch (way) {
        case Entry::Typed:
            typeText(&edit, entered);
            break;
        case Entry::Pasted:
            QApplication::clipboard()->setText(entered);
            edit.paste();
            break;
        case Entry::InputMethod:
            commitFromInputMethod(&edit, entered);
            break;
        default:
            edit.setText(entered);
            break;
        }
        // What is shown is what is counted.
        QCOMPARE(edit.text(), QStringLiteral("a??b"));
        QCOMPARE(asBytes(edit.Text()), QByteArray("a??b"));
        QCOMPARE(edit.caret(), Offset{4});
    }

    // A line copied from another program often ends in CR LF; kept, it made
    // the needle three characters that the field shows as one.
    void whatEntersKeepsOnlyItsTextUpToItsFirstLineBreak_data()
    {
        QTest::addColumn<Entry>("way");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        const struct {
            const char* name;
            Entry way;
        } ways[] = {{"pasted", Entry::Pasted},
                    {"typed", Entry::Typed},
                    {"input method", Entry::InputMethod},
                    {"dropped", Entry::Dropped}};
        for (const auto& w : ways) {
            const QByteArray name(w.name);
            // Entered between the x and the y of "xy".
            QTest::newRow(name + ", CR LF") << w.way << QStringLiteral("\u0430\r\n") << QStringLiteral("x\u0430y") << 2;
            QTest::newRow(name + ", LF, a second line")
                << w.way << QStringLiteral("\u0430\nb") << QStringLiteral("x\u0430y") << 2;
            QTest::newRow(name + ", lone CR")
                << w.way << QStringLiteral("\u0430\rb\r\nc") << QStringLiteral("x\u0430y") << 2;
            QTest::newRow(name + ", one line")
                << w.way << QStringLiteral("\u0430b") << QStringLiteral("x\u0430by") << 3;
            // The code page has no line or paragraph separator: each is the
            // line break it stands for, as in Memo1, and not a '?'.
            QTest::newRow(name + ", U+2028")
                << w.way << QStringLiteral("\u0430\u2028b") << QStringLiteral("x\u0430y") << 2;
            QTest::newRow(name + ", U+2029")
                << w.way << QStringLiteral("\u0430\u2029b") << QStringLiteral("x\u0430y") << 2;
        }
        // These set the whole text.
        QTest::newRow("set by a screen reader")
            << Entry::ScreenReader << QStringLiteral("\u0430\r\nb") << QStringLiteral("\u0430") << 1;
        QTest::newRow("set by the program")
            << Entry::SetByProgram << QStringLiteral("\u0430\nb") << QStringLiteral("\u0430") << 1;
    }
    void whatEntersKeepsOnlyItsTextUpToItsFirstLineBreak()
    {
        QFETCH(Entry, way);
        QFETCH(QString, entered);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        TEdit edit;
        edit.setText(QStringLiteral("xy"));
        edit.setCaret(1);
        // A line break starts no typed character of its own: a key event
        // carries it inside the text only as an input method or a tool
        // sending the whole string does.
        switch (way) {
        case Entry::Pasted:
            QApplication::clipboard()->setText(entered);
            edit.paste();
            break;
        case Entry::Typed: {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, entered);
            QApplication::sendEvent(&edit, &key);
            break;
        }
        case Entry::InputMethod:
            commitFromInputMethod(&edit, entered);
            break;
        case Entry::Dropped: {
            QMimeData data;
            data.setText(entered);
            // Dropped where the text is drawn, the viewport.
            const QPoint at = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center() - edit.viewport()->pos();
            dropFromElsewhere(edit.viewport(), at, data);
            break;
        }
        case Entry::ScreenReader:
            QAccessible::queryAccessibleInterface(&edit)->setText(QAccessible::Value, entered);
            break;
        case Entry::SetByProgram:
            edit.setText(entered);
            break;
        }
        QCOMPARE(edit.text(), text);
        QCOMPARE(asBytes(edit.Text()), charcount::codepage::toText(text).c_str());
        QCOMPARE(edit.caret(), Offset(cursor));
    }

    // Edit1 drew control characters as nothing and 0x98 as a box, where
    // Memo1 draws its marks.
    void controlCharactersShowTheMarksTheMemoShows_data() { addMarkedCodeRows(); }
    void controlCharactersShowTheMarksTheMemoShows()
    {
        QFETCH(QByteArray, character);
        const QByteArray line = "a" + character + "b";
        TMemo memo;
        memo.load(asText(line));
        TEdit edit;
        edit.setText(charcount::codepage::toQString(std::string_view(line.constData(), line.size())));
        QCOMPARE(asBytes(edit.Text()), line);
        auto cell = [](MemoArea& area) {
            area.resize(200, 40);
            area.show();
            if (!QTest::qWaitForWindowExposed(&area))
                return QImage();
            area.setCaret(0);
            return area.grab(area.characterRect(1)).toImage();
        };
        const QImage shown = cell(edit);
        QCOMPARE(shown, cell(memo));
        // Something is drawn there.
        const QRgb background = edit.palette().color(QPalette::Base).rgb();
        bool drawn = false;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                drawn = drawn || shown.pixel(x, y) != background;
        QVERIFY(drawn);
    }

    // Shift+F10 is the keyboard's context-menu key, as the Menu key is.
    void shiftF10OpensTheContextMenu_data()
    {
        QTest::addColumn<bool>("inMemo");
        QTest::newRow("Memo1") << true;
        QTest::newRow("Edit1") << false;
    }
    void shiftF10OpensTheContextMenu()
    {
        QFETCH(bool, inMemo);
        TMemo memo;
        TEdit edit;
        MemoArea& area = inMemo ? static_cast<MemoArea&>(memo) : edit;
        area.resize(200, 40);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTest::keyClick(&area, Qt::Key_F10);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        QTest::keyClick(&area, Qt::Key_F10, Qt::ShiftModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QVERIFY(!menu->actions().isEmpty());
        // At the caret.
        QVERIFY(menu->geometry().contains(area.mapToGlobal(area.caretRect().bottomLeft()) + QPoint(1, 1)));
        menu->close();
    }

    void theCursorStaysAfterTheReplacedCharacter()
    {
        TEdit edit;
        typeText(&edit, QStringLiteral("ab"));
        edit.setCaret(1);
        typeText(&edit, QStringLiteral("\U0001F600"));
        QCOMPARE(edit.text(), QStringLiteral("a?b"));
        QCOMPARE(edit.caret(), Offset{2});
    }

    void hasNoLengthLimitOfItsOwn()
    {
        TEdit edit;
        // Longer than the 32767 characters that a QLineEdit holds by default, so the test fails if
        // that limit is left in place or the text is cut.
        const QString longText(100000, u'x');
        edit.setText(longText);
        QCOMPARE(edit.Text().size(), std::size_t{100000});
    }

    void aDropThatEntersOnlyPartlyIsTakenAsACopy_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<Qt::DropAction>("answer");
        QTest::newRow("one line") << QStringLiteral("abc") << QStringLiteral("abc") << Qt::MoveAction;
        QTest::newRow("three lines") << QStringLiteral("one\r\ntwo\r\nthree") << QStringLiteral("one")
                                     << Qt::CopyAction;
        QTest::newRow("a character without a code")
            << QStringLiteral("a\u03B1") << QStringLiteral("a?") << Qt::CopyAction;
    }
    // Three lines dragged from the text area kept their first line here and
    // were all removed there.
    void aDropThatEntersOnlyPartlyIsTakenAsACopy()
    {
        QFETCH(QString, dropped);
        QFETCH(QString, shown);
        QFETCH(Qt::DropAction, answer);
        TEdit edit;
        edit.resize(121, 21);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QMimeData mime;
        mime.setText(dropped);
        // Shift asks for a move where both are offered.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        const DropAnswer drop = dropFromElsewhere(edit.viewport(), QPoint(5, 5), mime, offered, Qt::ShiftModifier);
        QVERIFY(drop.accepted);
        QCOMPARE(edit.text(), shown);
        QCOMPARE(drop.action, answer);
    }
};

CHARCOUNT_UI_TEST_MAIN(TEditTest)
#include "tedit_test.moc"
