#include "test_main.h"

#include <QTest>

class TApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void titleIsTheFileNameUpToItsFirstPeriodInLowerCaseAfterTheFirstLetter_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/charcount") << QStringLiteral("charcount");
        QTest::newRow("capitals") << QStringLiteral("/opt/CHARCOUNT.EXE") << QStringLiteral("Charcount");
        QTest::newRow("first period") << QStringLiteral("/x/My.App.Bin") << QStringLiteral("My");
        QTest::newRow("folder with periods") << QStringLiteral("/a.b/c.d/Prog") << QStringLiteral("Prog");
    }
    void titleIsTheFileNameUpToItsFirstPeriodInLowerCaseAfterTheFirstLetter()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TApplication::TitleOf(path), title);
    }
};

CHARCOUNT_UI_TEST_MAIN(TApplicationTest)
#include "tapplication_test.moc"
