#include "dialog_owner.h"
#include "file_dialog_driving.h"
#include "qt_test_main.h"
#include "russian_application.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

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
            watcher_ = std::thread([this] { letGoWhenOpened(); });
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
    // Until the test is done: lets go at the first open, telling it.
    void letGoWhenOpened()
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

} // namespace

// What the dialog lists of a folder's files, and how.
class FileListingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dialog_.show()); }
    void cleanup() { dialog_.close(); }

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
        const QString folder = dialog_.work().filePath(QStringLiteral("listed"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));
        fileOf(folder + QStringLiteral("/picture"), QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
        fileOf(folder + QStringLiteral("/notes"), QByteArray("plain words\n"));
        fileOf(folder + QStringLiteral("/real.png"), QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
        fileOf(folder + QStringLiteral("/words.png"), QByteArray("plain words\n"));
        if (!typed) {
            confirmAs(folder + QStringLiteral("/notes"));
            QVERIFY(dialog_.execute());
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
        QVERIFY(!dialog_.execute());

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
        const QString folder = dialog_.work().filePath(QStringLiteral("russian"));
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
        QVERIFY(!dialog_.execute());
        // Size, type and date as the Russian locale writes them.
        QCOMPARE(twelve, QStringList({QString::fromUtf8("12 \xD0\xB1\xD0\xB0\xD0\xB9\xD1\x82\xD1\x8B"),
                                      QString::fromUtf8(
                                          "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9 "
                                          "\xD0\xB4\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82"),
                                      QStringLiteral("05.03.2021 14:07")}));
        QCOMPARE(inner.value(0), QString());
        QCOMPARE(inner.value(1), QString::fromUtf8("\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"));
    }

    // At the dialog's first size the Russian sizes, types and dates were cut
    // short («14 …йты», «Тек…ент», «03.01.2…7»): the columns had Qt's widths
    // for English texts.
    void theColumnsFitTheirRussianTextsAtTheDialogsFirstSize()
    {
        const QString folder = dialog_.work().filePath(QStringLiteral("columns"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));
        fileOf(folder + QStringLiteral("/notes.txt"), QByteArray("fourteen bytes"),
               QDateTime(QDate(2027, 1, 3), QTime(4, 2)));
        fileOf(folder + QStringLiteral("/large.txt"), QByteArray(2000, 'x'));

        whenDialogShows([&](QFileDialog* dialog) {
            // The first size is the dialog's size hint where the screen
            // allows it; the offscreen screen takes a dialog at most two
            // thirds of its 800 pixels wide.
            dialog->resize(dialog->sizeHint());
            dialog->setDirectory(folder);
            QTRY_VERIFY(!shownOf(dialog, QStringLiteral("notes.txt"), 3).isEmpty());
            QTRY_VERIFY(!shownOf(dialog, QStringLiteral("large.txt"), 3).isEmpty());
            QCOMPARE(shownOf(dialog, QStringLiteral("notes.txt"), 1),
                     QString::fromUtf8("14 \xD0\xB1\xD0\xB0\xD0\xB9\xD1\x82\xD1\x8B"));
            // The list's delegate measures each text whole through the view.
            auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(tree != nullptr && tree->isVisible());
            const QAbstractItemView* details = tree;
            const QHeaderView* header = tree->header();
            QCOMPARE(header->count(), 4);
            for (int column = 1; column < 4; ++column) {
                // Each text and the heading whole.
                QVERIFY2(header->sectionSize(column) >= details->sizeHintForColumn(column),
                         qPrintable(QStringLiteral("column %1").arg(column)));
                QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                         qPrintable(QStringLiteral("heading %1").arg(column)));
            }
            // And every column within the view, none cut by its right edge.
            QVERIFY(header->sectionPosition(3) + header->sectionSize(3) <= details->viewport()->width());
            pressCancel(dialog);
        });
        QVERIFY(!dialog_.execute());
    }

    // A name holding '"' was taken for a list of quoted names: the dialog

private:
    DialogOwner dialog_;
};

int main(int argc, char** argv)
{
    return charcount::test_support::runQtTests<RussianApplication, FileListingTest>(
        argc, argv,
        // An English system language, as Qt reads it at start: the list is
        // Russian whatever it is.
        [] { qputenv("LC_ALL", "C.UTF-8"); });
}

#include "file_listing_test.moc"
