#include "ui/TApplication.h"
#include "ui/TOpenDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QtGui/qpa/qplatformdialoghelper.h>
#endif

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Runs `act` on the file dialog once it is up and modal; `exec` keeps the
// event loop running meanwhile.
void whenDialogShows(std::function<void(QFileDialog*)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
        // A check that failed left the dialog up: close it, so that the
        // test ends instead of waiting.
        if (QTest::currentTestFailed() && dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

QPushButton* dialogButton(QFileDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box ? box->button(which) : nullptr;
}

// Types `name` into the file-name box and presses Open. The button is
// clicked rather than Return pressed: the box's completer opens its list
// over the typed name at a moment of its own, and Return would then go to it.
void typeIntoNameBox(QFileDialog* dialog, const QString& name)
{
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(box);
    // Typed with the focus in the box, as a user types: the dialog writes
    // the name of a file it selects into the box only when it has not.
    dialog->activateWindow();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->clear();
    // Key by key with the character as the key's text: QTest::keyClicks
    // knows only ASCII keys.
    for (const QChar c : name)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void typeAndConfirm(QFileDialog* dialog, const QString& name)
{
    QPushButton* open = dialogButton(dialog, QDialogButtonBox::Open);
    QVERIFY(open);
    typeIntoNameBox(dialog, name);
    open->click();
}

#ifndef Q_OS_WIN
// Presses Open as the user would, expecting the dialog to close.
void pressOpenToClose(QFileDialog* dialog)
{
    QPushButton* open = dialogButton(dialog, QDialogButtonBox::Open);
    QVERIFY(open);
    open->click();
    QVERIFY2(!dialog->isVisible(), "Open left the dialog open");
}

// The row of the dialog's detailed list that shows `name`, in the folder it shows.
QModelIndex listed(QFileDialog* dialog, const QString& name)
{
    auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    if (list == nullptr)
        return {};
    const QModelIndex folder = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(folder); ++row) {
        const QModelIndex index = list->model()->index(row, 0, folder);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

// What the detailed list shows of `name` in `column` (size, type, date).
QString shownOf(QFileDialog* dialog, const QString& name, int column)
{
    return listed(dialog, name).siblingAtColumn(column).data().toString();
}

// A regular file that nothing can open while the test holds it: an open
// waits for the holder to let go, as a read of /proc/kmsg waits for the
// kernel's next message. The holder notices an open and lets go, so that a
// listing that opens the file is seen to, instead of waiting for good.
class HeldFile {
public:
    explicit HeldFile(const QString& path)
    {
        // A held file's opener makes the kernel signal the holder, and
        // SIGIO would end the test.
        ::signal(SIGIO, SIG_IGN);
        fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        held_ = fd_ >= 0 && ::write(fd_, "held", 4) == 4 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
        if (held_)
            watcher_ = std::thread([this] { Watch(); });
    }
    ~HeldFile()
    {
        stop_ = true;
        if (watcher_.joinable())
            watcher_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // False where the file system holds no leases: then no open is seen.
    bool held() const { return held_; }
    bool opened() const { return opened_; }

private:
    void Watch()
    {
        while (!stop_) {
            if (::fcntl(fd_, F_GETLEASE) != F_WRLCK) {
                opened_ = true;
                ::fcntl(fd_, F_SETLEASE, F_UNLCK);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int fd_ = -1;
    bool held_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};

// Writes a fixture file, last modified at `modified` when that is given.
void fileOf(const QString& path, const QByteArray& content, const QDateTime& modified = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
        qFatal("cannot write the fixture %s", qPrintable(path));
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
}
#endif

void pressCancel(QFileDialog* dialog)
{
    QPushButton* cancel = dialogButton(dialog, QDialogButtonBox::Cancel);
    QVERIFY(cancel);
    cancel->click();
}

void confirmAs(const QString& name)
{
    whenDialogShows([name](QFileDialog* dialog) { typeAndConfirm(dialog, name); });
}

// The path as the component gives it to the file system.
std::filesystem::path nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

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

class TOpenDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(work_.isValid());
        QVERIFY(QDir::setCurrent(work_.path()));
        owner_ = std::make_unique<QWidget>();
        owner_->setGeometry(10, 10, 200, 150);
        owner_->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
        dialog_ = new TOpenDialog(owner_.get());
    }

    void cleanup() { owner_.reset(); }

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
        QVERIFY(dialog_->Execute());
        owner_.reset(); // destroys everything the dialog may still hold

        QCOMPARE(folder, QDir::current().absolutePath());
        QVERIFY(folder != QDir(sharedSettings->elsewhere.path()).absolutePath());
        QCOMPARE(snapshot(config), before);
    }

    void placementCentresAndPutsTheTopAtAThirdOfTheSpareHeight_data()
    {
        QTest::addColumn<QRect>("monitor");
        QTest::addColumn<QSize>("dialog");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("first monitor") << QRect(0, 0, 1920, 1080) << QSize(600, 420) << QPoint(660, 220);
        QTest::newRow("monitor right of the first") << QRect(1920, 0, 1280, 1024) << QSize(600, 424)
                                                    << QPoint(2260, 200);
        QTest::newRow("monitor above and left") << QRect(-1024, -768, 1024, 768) << QSize(500, 400)
                                                << QPoint(-762, -646);
        QTest::newRow("odd spare rounds toward zero") << QRect(0, 0, 801, 602) << QSize(400, 400)
                                                      << QPoint(200, 67);
        QTest::newRow("dialog larger than the monitor") << QRect(0, 0, 640, 480) << QSize(801, 600)
                                                        << QPoint(-80, -40);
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
        QVERIFY(!dialog_->Execute());
        const QRect monitor = owner_->screen()->geometry();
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
        QVERIFY(!dialog_->Execute());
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
        QVERIFY(!dialog_->Execute());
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
        const QString last = work_.filePath(QStringLiteral("inner/last.txt"));
        const auto settings = systemOpenDialogSettings(last);
        QCOMPARE(settings->initialDirectory(), QUrl::fromLocalFile(work_.filePath(QStringLiteral("inner"))));
        QCOMPARE(settings->initiallySelectedFiles(), QList<QUrl>{QUrl::fromLocalFile(last)});
    }
#endif

    void secondExecuteStartsWithThePathConfirmedFirst()
    {
        const QString path = work_.filePath(QStringLiteral("first.txt"));
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        confirmAs(QFileInfo(path).fileName());
        QVERIFY(dialog_->Execute());
        QCOMPARE(dialog_->FileName(), nativePath(path));

        QStringList startsWith;
        QString nameBox;
        whenDialogShows([&](QFileDialog* dialog) {
            startsWith = dialog->selectedFiles();
            nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialogButton(dialog, QDialogButtonBox::Open)->click();
        });
        QVERIFY(dialog_->Execute());
        QCOMPARE(startsWith, QStringList{path});
        QCOMPARE(nameBox, QStringLiteral("first.txt"));
        QCOMPARE(dialog_->FileName(), nativePath(path));
    }

    void firstUseStartsWithAnEmptyNameBox()
    {
        QString nameBox = QStringLiteral("unread");
        whenDialogShows([&](QFileDialog* dialog) {
            nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            pressCancel(dialog);
        });
        QVERIFY(!dialog_->Execute());
        QCOMPARE(nameBox, QString());
        QVERIFY(dialog_->FileName().empty());
    }

    void cancelKeepsTheFileName()
    {
        const QString path = work_.filePath(QStringLiteral("kept.txt"));
        confirmAs(QFileInfo(path).fileName());
        QVERIFY(dialog_->Execute());

        whenDialogShows([](QFileDialog* dialog) {
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClicks(box, QStringLiteral("other.txt"));
            pressCancel(dialog);
        });
        QVERIFY(!dialog_->Execute());
        QCOMPARE(dialog_->FileName(), nativePath(path));
    }

    void typedNameOfAMissingFileIsAcceptedAsItsFullPath()
    {
        QString folder;
        whenDialogShows([&folder](QFileDialog* dialog) {
            folder = dialog->directory().absolutePath();
            typeAndConfirm(dialog, QStringLiteral("missing.txt"));
        });
        QVERIFY(dialog_->Execute());
        const QString expected = QDir(folder).absoluteFilePath(QStringLiteral("missing.txt"));
        QCOMPARE(dialog_->FileName(), nativePath(expected));
        QVERIFY(dialog_->FileName().is_absolute());
        QVERIFY(!QFile::exists(expected));
    }

    void cyrillicFileNameComesBackAsTheNativeBytes()
    {
        // "файл.txt" in UTF-8, the file system's encoding here.
        const QByteArray name = QByteArray::fromHex("d184d0b0d0b9d0bb") + ".txt";
        const QString qname = QString::fromUtf8(name);
        QVERIFY(QFile(work_.filePath(qname)).open(QIODevice::WriteOnly));
        confirmAs(qname);
        QVERIFY(dialog_->Execute());
#ifdef Q_OS_WIN
        // On Windows the name goes to the file system in UTF-16, with its separators.
        const std::wstring expected = QDir::toNativeSeparators(work_.filePath(qname)).toStdWString();
#else
        const std::string expected = QFile::encodeName(work_.path()).toStdString() + "/" + name.toStdString();
#endif
        QCOMPARE(dialog_->FileName().native(), expected);
        QVERIFY(std::filesystem::exists(dialog_->FileName()));
    }

#ifndef Q_OS_WIN
    // Listing a folder with a file whose read never ends (/proc/kmsg, read
    // as root) froze the dialog for good: Qt asked each file's content for
    // its type, on the GUI thread.
    void aFolderIsListedFromNamesAndStatWithoutOpeningItsFiles_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed into the name box") << true;
        QTest::newRow("started in the folder of the last file") << false;
    }
    void aFolderIsListedFromNamesAndStatWithoutOpeningItsFiles()
    {
        QFETCH(bool, typed);
        const QString folder = work_.filePath(QStringLiteral("listed"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));
        fileOf(folder + QStringLiteral("/picture"), QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
        fileOf(folder + QStringLiteral("/notes"), QByteArray("plain words\n"));
        fileOf(folder + QStringLiteral("/real.png"), QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
        fileOf(folder + QStringLiteral("/words.png"), QByteArray("plain words\n"));
        if (!typed) {
            confirmAs(folder + QStringLiteral("/notes"));
            QVERIFY(dialog_->Execute());
        }
        const HeldFile held(folder + QStringLiteral("/held"));
        if (!held.held())
            qInfo("leases are not held here: the test sees types, not opens");

        QStringList types;
        whenDialogShows([&](QFileDialog* dialog) {
            if (typed)
                typeIntoNameBox(dialog, folder + u'/');
            // The dialog's files and what it knows of them.
            auto* files = dialog->findChild<QFileSystemModel*>();
            QVERIFY(files != nullptr);
            QTRY_COMPARE(files->rowCount(files->index(folder)), 6);
            for (const char* name : {"picture", "notes", "real.png", "words.png", "held"})
                types << files->index(folder + u'/' + QLatin1StringView(name)).siblingAtColumn(2).data().toString();
            pressCancel(dialog);
        });
        QVERIFY(!dialog_->Execute());

        QVERIFY2(!held.opened(), "the listing opened a file");
        // By name, a file without an extension is of one type whatever it holds,
        // and a .png is a picture whatever it holds.
        QCOMPARE(types.size(), 5);
        QCOMPARE(types[0], types[1]);
        QCOMPARE(types[0], types[4]);
        QCOMPARE(types[2], types[3]);
        QVERIFY(types[0] != types[2]);
    }

    // Under an English system language the list showed "Folder", "12 bytes"
    // and English dates.
    void theListIsRussianWhateverTheSystemsLanguage()
    {
        const QString folder = work_.filePath(QStringLiteral("russian"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));
        fileOf(folder + QStringLiteral("/twelve.txt"), QByteArray("twelve bytes"),
               QDateTime(QDate(2021, 3, 5), QTime(14, 7)));
        QCOMPARE(QLocale::system().language(), QLocale::C);

        QStringList twelve;
        QStringList inner;
        whenDialogShows([&](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            QTRY_VERIFY(listed(dialog, QStringLiteral("twelve.txt")).isValid());
            QTRY_VERIFY(!shownOf(dialog, QStringLiteral("twelve.txt"), 3).isEmpty());
            for (int column = 1; column < 4; ++column) {
                twelve << shownOf(dialog, QStringLiteral("twelve.txt"), column);
                inner << shownOf(dialog, QStringLiteral("inner"), column);
            }
            pressCancel(dialog);
        });
        QVERIFY(!dialog_->Execute());
        // Size, type and date as the Russian locale writes them.
        QCOMPARE(twelve, QStringList({QString::fromUtf8("12 \xD0\xB1\xD0\xB0\xD0\xB9\xD1\x82\xD1\x8B"),
                                      QString::fromUtf8("\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9 "
                                                        "\xD0\xB4\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82"),
                                      QStringLiteral("05.03.2021 14:07")}));
        QCOMPARE(inner.value(0), QString());
        QCOMPARE(inner.value(1), QString::fromUtf8("\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"));
    }

    // A name holding '"' was taken for a list of quoted names: the dialog
    // gave the piece between the first two quotes, "q".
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
        const QString path = work_.filePath(name);
        fileOf(path, QByteArray("quoted"));
        fileOf(work_.filePath(QStringLiteral("q")), QByteArray("not this one"));

        const auto pick = [this, name](QFileDialog* dialog) {
            dialog->setDirectory(work_.path());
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
        QVERIFY(dialog_->Execute());
        QCOMPARE(dialog_->FileName(), nativePath(path));
        if (way != u"again")
            return;

        QString offered;
        whenDialogShows([&offered](QFileDialog* dialog) {
            offered = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            pressOpenToClose(dialog);
        });
        QVERIFY(dialog_->Execute());
        QCOMPARE(offered, name);
        QCOMPARE(dialog_->FileName(), nativePath(path));
    }
#endif

private:
    QTemporaryDir work_;
    std::unique_ptr<QWidget> owner_;
    TOpenDialog* dialog_ = nullptr;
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
    TApplication application(argc, argv);
    Application->Initialize();
    TOpenDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "topendialog_test.moc"
