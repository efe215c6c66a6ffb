#include "test_main.h"
#include "typing.h"

#include "ui/TEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

QByteArray asBytes(const charcount::Text& t)
{
    return QByteArray(t.data(), static_cast<qsizetype>(t.size()));
}

} // namespace

class TEditTest : public QObject {
    Q_OBJECT
private slots:
    void textIsTheWindows1251BytesOfWhatIsTyped()
    {
        TEdit edit;
        typeText(&edit, QString::fromUtf8("\xD0\xB0 a&\xC2\xA0\xD0\x81"));
        QCOMPARE(asBytes(edit.Text()), QByteArray("\xE0 a&\xA0\xA8"));
    }

    void charactersWithoutACodeBecomeQuestionMarksHoweverTheyEnter_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("typed") << 0;
        QTest::newRow("pasted") << 1;
        QTest::newRow("input method") << 2;
        QTest::newRow("set by the program") << 3;
    }
    void charactersWithoutACodeBecomeQuestionMarksHoweverTheyEnter()
    {
        QFETCH(int, way);
        TEdit edit;
        const QString entered = QStringLiteral("a\u03B1\U0001F600b");
        switch (way) {
        case 0: typeText(&edit, entered); break;
        case 1: QApplication::clipboard()->setText(entered); edit.paste(); break;
        case 2: commitFromInputMethod(&edit, entered); break;
        default: edit.setText(entered); break;
        }
        // What is shown is what is counted.
        QCOMPARE(edit.text(), QStringLiteral("a??b"));
        QCOMPARE(asBytes(edit.Text()), QByteArray("a??b"));
        QCOMPARE(edit.cursorPosition(), 4);
    }

    void theCursorStaysAfterTheReplacedCharacter()
    {
        TEdit edit;
        typeText(&edit, QStringLiteral("ab"));
        edit.setCursorPosition(1);
        typeText(&edit, QStringLiteral("\U0001F600"));
        QCOMPARE(edit.text(), QStringLiteral("a?b"));
        QCOMPARE(edit.cursorPosition(), 2);
    }

    void hasNoLengthLimitOfItsOwn()
    {
        TEdit edit;
        const QString longText(100000, u'x');
        edit.setText(longText);
        QCOMPARE(edit.Text().size(), std::size_t{100000});
    }
};

CHARCOUNT_UI_TEST_MAIN(TEditTest)
#include "tedit_test.moc"
