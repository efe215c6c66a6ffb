#include "modal_closer.h"
#include "test_main.h"

#include "ui/BusyCursor.h"
#include "ui/TMemo.h"
#include "ui/Unit1.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QTest>
#include <QTimer>

#include <new>
#include <stdexcept>

// What a handler throws: a std::exception, the exhaustion of memory,
// something else, or a std::exception whose text is in the native encoding.
enum class Thrown { StdException, BadAlloc, NotAnException, NativeText };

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
        QTest::newRow("cyrillic") << QString::fromUtf8("/x/\xD0\xA1\xD0\xA7\xD0\x81\xD0\xA2")
                                  << QString::fromUtf8("\xD0\xA1\xD1\x87\xD1\x91\xD1\x82");
    }
    void titleIsTheFileNameUpToItsFirstPeriodInLowerCaseAfterTheFirstLetter()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TApplication::titleOf(path), title);
    }

    void theApplicationIsKnownByTheTitleOfItsExecutable()
    {
        // The expected title is this test program's own file name, so renaming the executable
        // means changing this string as well.
        QCOMPARE(Application->title(), QStringLiteral("tapplication_test"));
        QCOMPARE(QCoreApplication::applicationName(), Application->title());
    }

    // The name the desktop entry, metainfo and icons are installed under.
    void theWindowsNameTheDesktopEntryOfTheProgram()
    {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("page.codeberg.charcount.charcount"));
    }

    void theApplicationHasItsOwn32By32Icon()
    {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        // Asks for the exact size among those the icon holds, since an icon that only scales to 32
        // by 32 would still not be null.
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    }

    // The window and the taskbar show charcount.png as it is, at every size
    // the icon has.
    void theIconHasThePixelsOfItsPicture()
    {
        const QImage picture =
            QImage(QStringLiteral(":/pictures/charcount.png")).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!picture.isNull());
        const QIcon icon = QApplication::windowIcon();
        QCOMPARE(icon.availableSizes(), QList<QSize>{picture.size()});
        for (const QSize& size : icon.availableSizes())
            QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32), picture);
    }

    // The rule compares the last character's code with that of the period, 46. A slash (47), a
    // digit or a letter gets a period; a hyphen (45), a quote (34) or a period itself does not.
    void errorBoxAddsAPeriodOnlyAfterACharacterAboveThePeriod_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << QStringLiteral("Text exceeds memo capacity")
                                << QStringLiteral("Text exceeds memo capacity.");
        QTest::newRow("period") << QStringLiteral("Done.") << QStringLiteral("Done.");
        QTest::newRow("quote") << QStringLiteral("Cannot open file \"x\"") << QStringLiteral("Cannot open file \"x\"");
        QTest::newRow("slash, code 47") << QStringLiteral("a/") << QStringLiteral("a/.");
        QTest::newRow("hyphen, code 45") << QStringLiteral("a-") << QStringLiteral("a-");
        QTest::newRow("digit") << QStringLiteral("error 5") << QStringLiteral("error 5.");
        QTest::newRow("cyrillic") << QString::fromUtf8("\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0")
                                  << QString::fromUtf8("\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0.");
        // An empty message has no last character to compare and must stay empty.
        QTest::newRow("empty") << QString() << QString();
    }
    void errorBoxAddsAPeriodOnlyAfterACharacterAboveThePeriod()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(TApplication::errorBoxText(message), shown);
    }

    void anExceptionFromAHandlerIsShownInTheErrorBox_data()
    {
        QTest::addColumn<Thrown>("thrown");
        QTest::addColumn<QString>("text");
        QTest::newRow("std::exception") << Thrown::StdException << QStringLiteral("Something failed.");
        QTest::newRow("memory exhausted") << Thrown::BadAlloc << QStringLiteral("Out of memory.");
        QTest::newRow("not a std::exception") << Thrown::NotAnException << QStringLiteral("Unknown error.");
        QTest::newRow("native encoding") << Thrown::NativeText
                                         << QString::fromUtf8("\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.");
    }
    void anExceptionFromAHandlerIsShownInTheErrorBox()
    {
        QFETCH(Thrown, thrown);
        QFETCH(QString, text);
        const ModalCloser closer;
        TApplication::dispatch([thrown] {
            switch (thrown) {
            case Thrown::StdException:
                throw std::runtime_error("Something failed");
            case Thrown::BadAlloc:
                throw std::bad_alloc();
            case Thrown::NotAnException:
                throw 42;
            case Thrown::NativeText:
                throw std::runtime_error("\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB");
            }
        });
        QCOMPARE(closer.boxes.size(), std::size_t{1});
        QCOMPARE(closer.boxes[0].caption, Application->title());
        QCOMPARE(closer.boxes[0].text, text);
        QCOMPARE(closer.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(closer.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void aHandlerThatSucceedsShowsNoBox()
    {
        const ModalCloser closer;
        int runs = 0;
        TApplication::dispatch([&runs] { ++runs; });
        // The handler must have run exactly once; a missing box alone would not show that it was
        // called.
        QCOMPARE(runs, 1);
        QVERIFY(closer.boxes.empty());
    }

    void errorBoxTextIsShownAsTextNotMarkup()
    {
        const ModalCloser closer;
        // The message ends in a letter, so it gains a period, while the tags and quotes must come
        // through neither stripped nor escaped.
        TApplication::dispatch([] { throw std::runtime_error("Cannot open file \"/tmp/<b>x</b>\". No such file"); });
        QCOMPARE(closer.boxes.size(), std::size_t{1});
        QCOMPARE(closer.boxes[0].text, QStringLiteral("Cannot open file \"/tmp/<b>x</b>\". No such file."));
    }

    void busyCursorShowsWhileItLivesAndIsRestoredWhenAnErrorLeaves()
    {
        // The override cursor belongs to the whole application, so one left behind by an earlier
        // test would make the checks below meaningless.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        try {
            const BusyCursor busy;
            QVERIFY(QApplication::overrideCursor() != nullptr);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            // Leaving the block by an exception destroys the BusyCursor before the catch is
            // entered, so its destructor is what must restore the cursor.
            throw std::runtime_error("fails while busy");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void runShowsTheMainFormWithTheFocusInTheMemoAndReturnsWhenItCloses()
    {
        Application->CreateForm(Form1);
        QCOMPARE(Application->MainForm(), Form1);
        QWidget* focusWhenActive = nullptr;
        QTimer closeOnceActive;
        // Run() does not return until the form closes, so the checks inside it have to come from a
        // timer started beforehand. It tries again every 10 ms because a window may become active
        // some time after it is shown.
        connect(&closeOnceActive, &QTimer::timeout, this, [&] {
            if (!Form1->isActiveWindow())
                return;
            // Read before close(), since a closed window no longer holds the focus. The result is
            // kept outside the lambda and compared once Run() has returned.
            focusWhenActive = QApplication::focusWidget();
            Form1->close();
        });
        closeOnceActive.start(10);
        Application->Run();
        QCOMPARE(focusWhenActive, Form1->Memo1);
        QVERIFY(!Form1->isVisible());
    }

    void qtsOwnDialogsReadRussian()
    {
        // translate() returns the source text when no translation is loaded, so a result equal to
        // "Look in:" means the Russian texts are missing. The script check then rules out a
        // translation into a language not written in Cyrillic.
        const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
        QVERIFY2(lookIn != QStringLiteral("Look in:"), qPrintable(lookIn));
        QVERIFY(lookIn.front().script() == QChar::Script_Cyrillic);
    }
};

CHARCOUNT_UI_TEST_MAIN(TApplicationTest)
#include "tapplication_test.moc"
