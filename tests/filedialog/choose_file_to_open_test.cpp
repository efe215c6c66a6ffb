#include "dialog_owner.h"
#include "file_dialog_driving.h"
#include "russian_application.h"

#ifdef Q_OS_WIN
#include "filedialog/system_open_dialog.h"
#else
#include "filedialog/dialog_placement.h"
#endif

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QtGui/qpa/qplatformdialoghelper.h>
#endif

namespace {

#ifndef Q_OS_WIN
// Every file below `folder` with its content, to see that nothing changed.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<dir>"));
    }
    return files;
}

// The user's configuration folder, prepared before the application starts:
// it holds Qt's shared file-dialog settings naming a folder of their own.
struct SharedSettings {
    QTemporaryDir config;
    QTemporaryDir elsewhere;

    SharedSettings()
    {
        QFile conf(config.filePath(QStringLiteral("QtProject.conf")));
        if (conf.open(QIODevice::WriteOnly)) {
            const QByteArray url = QUrl::fromLocalFile(elsewhere.path()).toEncoded();
            conf.write("[FileDialog]\nlastVisited=" + url + "\nhistory=" + url + "\n");
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
};

SharedSettings* sharedSettings = nullptr;
#endif

} // namespace

// The dialog: how it is set up, where it stands and the names it gives back.
class ChooseFileToOpenTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dialog_.show()); }
    void cleanup() { dialog_.close(); }

#ifndef Q_OS_WIN
    // Qt's file dialog would start in the folder named by the shared settings
    // and write its history back there. This is the run's first dialog: later
    // ones start in the folder last visited in this run.
    void sharedDialogSettingsAreNeitherReadNorWritten()
    {
        const QString config = sharedSettings->config.path();
        const QMap<QString, QByteArray> before = snapshot(config);
        QVERIFY(!before.isEmpty());

        QString folder;
        whenDialogShows([&folder](QFileDialog* dialog) {
            folder = dialog->directory().absolutePath();
            typeAndConfirm(dialog, QStringLiteral("chosen.txt"));
        });
        QVERIFY(dialog_.execute());
        dialog_.close(); // destroys everything the dialog may still hold

        QCOMPARE(folder, QDir::current().absolutePath());
        QVERIFY(folder != QDir(sharedSettings->elsewhere.path()).absolutePath());
        QCOMPARE(snapshot(config), before);
    }

    // Once a dialog was shown, the whole process's user-scope Qt settings,
    // which Qt's file dialog reads and writes, lie below a device file.
    void userSettingsLieBelowADeviceFileOnceADialogWasShown()
    {
        const QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        QVERIFY2(settings.fileName().startsWith(u"/dev/null/"), qPrintable(settings.fileName()));
    }

    void placementCentresAndPutsTheTopAtAThirdOfTheSpareHeight_data()
    {
        QTest::addColumn<QRect>("monitor");
        QTest::addColumn<QSize>("dialog");
        QTest::addColumn<QPoint>("expected");
        // clang-format off
        QTest::newRow("first monitor") << QRect(0, 0, 1920, 1080) << QSize(600, 420) << QPoint(660, 220);
        QTest::newRow("monitor right of the first") << QRect(1920, 0, 1280, 1024) << QSize(600, 424)
                                                    << QPoint(2260, 200);
        QTest::newRow("monitor above and left") << QRect(-1024, -768, 1024, 768) << QSize(500, 400)
                                                << QPoint(-762, -646);
        QTest::newRow("odd spare rounds toward zero") << QRect(0, 0, 801, 602) << QSize(400, 400)
                                                      << QPoint(200, 67);
        QTest::newRow("dialog larger than the monitor") << QRect(0, 0, 640, 480) << QSize(801, 600)
                                                        << QPoint(-80, -40);
        // clang-format on
    }

    void placementCentresAndPutsTheTopAtAThirdOfTheSpareHeight()
    {
        QFETCH(QRect, monitor);
        QFETCH(QSize, dialog);
        QFETCH(QPoint, expected);
        QCOMPARE(openDialogPosition(monitor, dialog), expected);
    }

    // The owner sits in a corner, so Qt's own placement (centred over the
    // owner) differs from the monitor-based one.
    void shownDialogStandsWhereThePlacementPutsIt()
    {
        QRect shown;
        whenDialogShows([&shown](QFileDialog* dialog) {
            shown = dialog->frameGeometry();
            dialog->reject();
        });
        QVERIFY(!dialog_.execute());
        const QRect monitor = dialog_.window()->screen()->geometry();
        QCOMPARE(shown.topLeft(), openDialogPosition(monitor, shown.size()));
    }

    void dialogIsQtsOwnListingEveryFileUnderTheDefaultTitle()
    {
        QFileDialog::Options options;
        QFileDialog::FileMode mode = QFileDialog::ExistingFile;
        QStringList filters;
        QString title;
        bool hasOpen = false;
        QByteArray className;
        whenDialogShows([&](QFileDialog* dialog) {
            className = dialog->metaObject()->className();
            options = dialog->options();
            mode = dialog->fileMode();
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            hasOpen = dialogButton(dialog, QDialogButtonBox::Open) != nullptr;
            pressCancel(dialog);
        });
        QVERIFY(!dialog_.execute());
        QCOMPARE(className, QByteArray("OpenFileDialog")); // Qt knows it by its own class
        QVERIFY(hasOpen);
        QVERIFY(options.testFlag(QFileDialog::DontUseNativeDialog));
        QCOMPARE(mode, QFileDialog::AnyFile);
        QCOMPARE(filters, QStringList{QFileDialog::tr("All Files (*)")});
        QCOMPARE(title, QFileDialog::tr("Open"));
    }

#else
    // Qt shows the system's own dialog in place of its file dialog where the
    // platform has one (its own elsewhere, as offscreen, where this runs).
    // The title is left to the system's dialog: Qt's own gives it none.
    void dialogIsTheSystemsOwnForOneFileWithNoFilter()
    {
        QFileDialog::Options options;
        QFileDialog::FileMode mode = QFileDialog::ExistingFile;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
        QStringList filters{QStringLiteral("unread")};
        whenDialogShows([&](QFileDialog* dialog) {
            options = dialog->options();
            mode = dialog->fileMode();
            acceptMode = dialog->acceptMode();
            filters = dialog->nameFilters();
            pressCancel(dialog);
        });
        QVERIFY(!dialog_.execute());
        QVERIFY(!options.testFlag(QFileDialog::DontUseNativeDialog));
        QVERIFY(options.testFlag(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(mode, QFileDialog::AnyFile);
        QCOMPARE(acceptMode, QFileDialog::AcceptOpen);
        QCOMPARE(filters, QStringList());
    }

    // Qt's default filter, all files, showed in the system's dialog as its
    // one file type.
    void theSystemsDialogHasOneFileNoFilterNoTitleAndNoFolderOfItsOwn()
    {
        const auto settings = systemOpenDialogSettings(QString());
        QCOMPARE(settings->fileMode(), QFileDialogOptions::AnyFile);
        QCOMPARE(settings->acceptMode(), QFileDialogOptions::AcceptOpen);
        QVERIFY(settings->testOption(QFileDialogOptions::DontConfirmOverwrite));
        QCOMPARE(settings->nameFilters(), QStringList());
        QCOMPARE(settings->windowTitle(), QString());
        QCOMPARE(settings->initialDirectory(), QUrl());
        QCOMPARE(settings->initiallySelectedFiles(), QList<QUrl>());
    }

    void afterAChoiceTheSystemsDialogShowsTheFileInItsFolder()
    {
        const QString last = dialog_.work().filePath(QStringLiteral("inner/last.txt"));
        const auto settings = systemOpenDialogSettings(last);
        QCOMPARE(settings->initialDirectory(), QUrl::fromLocalFile(dialog_.work().filePath(QStringLiteral("inner"))));
        QCOMPARE(settings->initiallySelectedFiles(), QList<QUrl>{QUrl::fromLocalFile(last)});
    }
#endif

#ifndef Q_OS_WIN
    // A file named sp ace "q" 'a' файл.txt was opened as "q": Qt read the
    // name box as a list of quoted names and gave the piece between the
    // first two quotes, "q"; picking it beside a file named q left both
    // names in the box.
    void aNameWithQuotesIsChosenWhetherTypedPickedOrOfferedAgain_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("typed with its full path") << QStringLiteral("typed");
        QTest::newRow("picked from the list") << QStringLiteral("picked");
        QTest::newRow("offered again") << QStringLiteral("again");
    }
    void aNameWithQuotesIsChosenWhetherTypedPickedOrOfferedAgain()
    {
        QFETCH(QString, way);
        // sp ace "q" 'a' файл.txt
        const QString name = QString::fromUtf8("sp ace \"q\" 'a' \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt");
        const QString path = dialog_.work().filePath(name);
        fileOf(path, QByteArray("quoted"));
        fileOf(dialog_.work().filePath(QStringLiteral("q")), QByteArray("not this one"));

        const auto pick = [this, name](QFileDialog* dialog) {
            dialog->setDirectory(dialog_.work().path());
            auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            QVERIFY(list != nullptr);
            QModelIndex item;
            QTRY_VERIFY((item = listed(dialog, name)).isValid());
            item = list->model()->index(item.row(), 0, list->rootIndex());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(item).center());
            pressOpenToClose(dialog);
        };
        if (way == u"typed") {
            whenDialogShows([path](QFileDialog* dialog) {
                typeIntoNameBox(dialog, path);
                pressOpenToClose(dialog);
            });
        } else {
            whenDialogShows(pick);
        }
        QVERIFY(dialog_.execute());
        QCOMPARE(dialog_.chosen(), path);
        if (way != u"again")
            return;

        QString offered;
        whenDialogShows([&offered](QFileDialog* dialog) {
            offered = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            pressOpenToClose(dialog);
        });
        QVERIFY(dialog_.execute());
        QCOMPARE(offered, name);
        QCOMPARE(dialog_.chosen(), path);
    }
#endif

private:
    DialogOwner dialog_;
};

int main(int argc, char** argv)
{
    // An English system language, as Qt reads it at start: the dialog is
    // Russian whatever it is.
    qputenv("LC_ALL", "C.UTF-8");
#ifndef Q_OS_WIN
    SharedSettings settings; // before anything in Qt reads the user's folders
    sharedSettings = &settings;
#endif
    RussianApplication application(argc, argv);
    ChooseFileToOpenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "choose_file_to_open_test.moc"
