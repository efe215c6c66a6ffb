#include "ui/TApplication.h"
#include "ui/TOpenDialog.h"

#include <QApplication>
#include <QByteArray>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>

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
void typeAndConfirm(QFileDialog* dialog, const QString& name)
{
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QPushButton* open = dialogButton(dialog, QDialogButtonBox::Open);
    QVERIFY(box && open);
    box->clear();
    // Key by key with the character as the key's text: QTest::keyClicks
    // knows only ASCII keys.
    for (const QChar c : name)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    open->click();
}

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

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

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
        whenDialogShows([&](QFileDialog* dialog) {
            options = dialog->options();
            mode = dialog->fileMode();
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            hasOpen = dialogButton(dialog, QDialogButtonBox::Open) != nullptr;
            pressCancel(dialog);
        });
        QVERIFY(!dialog_->Execute());
        QVERIFY(hasOpen);
        QVERIFY(options.testFlag(QFileDialog::DontUseNativeDialog));
        QCOMPARE(mode, QFileDialog::AnyFile);
        QCOMPARE(filters, QStringList{QFileDialog::tr("All Files (*)")});
        QCOMPARE(title, QFileDialog::tr("Open"));
    }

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
        const std::string expected = QFile::encodeName(work_.path()).toStdString() + "/" + name.toStdString();
        QCOMPARE(dialog_->FileName().native(), expected);
        QVERIFY(std::filesystem::exists(dialog_->FileName()));
    }

private:
    QTemporaryDir work_;
    std::unique_ptr<QWidget> owner_;
    TOpenDialog* dialog_ = nullptr;
};

int main(int argc, char** argv)
{
    SharedSettings settings; // before anything in Qt reads the user's folders
    sharedSettings = &settings;
    TApplication application(argc, argv);
    Application->Initialize();
    TOpenDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "topendialog_test.moc"
