/*
 * Runs the open dialog component over a real window and compares the path it remembers with the
 * file system's form of that path. Execute does not return until its dialog is closed, so each
 * test first arranges what will happen inside, with confirmAs or a callback given to
 * whenDialogShows, and calls Execute after that. It returns true for a confirmed dialog and false
 * for a cancelled one. The tests share one temporary folder, but each gets a new window and a new
 * component, so no remembered path passes between them.
 */
#include "ui/TApplication.h"
#include "ui/TOpenDialog.h"

#include "file_dialog_driving.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {

// The path as the component gives it to the file system.
std::filesystem::path nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    // Qt writes paths with forward slashes, and the native form on Windows has backslashes.
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

// The component: what it remembers between runs of the dialog, and the path
// it gives to the file system.
class TOpenDialogTest : public QObject {
    Q_OBJECT

private slots:
    // A QVERIFY that fails here makes Qt Test skip the test function, so none runs without its
    // folder or window. The folder is made the current one because the tests confirm bare file
    // names and expect paths inside it.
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

    void secondExecuteStartsWithThePathConfirmedFirst()
    {
        const QString path = work_.filePath(QStringLiteral("first.txt"));
        // Opening for writing creates the file, empty, and the temporary QFile closes it at the
        // end of the statement.
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        confirmAs(QFileInfo(path).fileName());
        QVERIFY(dialog_->Execute());
        QCOMPARE(dialog_->FileName(), nativePath(path));

        QStringList startsWith;
        QString nameBox;
        whenDialogShows([&](QFileDialog* dialog) {
            startsWith = dialog->selectedFiles();
            nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            // Nothing is typed in this run, so the path that comes back can only be the one the
            // dialog started with.
            dialogButton(dialog, QDialogButtonBox::Open)->click();
        });
        QVERIFY(dialog_->Execute());
        QCOMPARE(startsWith, QStringList{path});
        QCOMPARE(nameBox, QStringLiteral("first.txt"));
        QCOMPARE(dialog_->FileName(), nativePath(path));
    }

    void firstUseStartsWithAnEmptyNameBox()
    {
        // If the callback never ran, this text would still be here and the comparison with an
        // empty string would fail.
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
            // The typed name is given up with the dialog: Cancel must leave FileName() at the path
            // of the first run.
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
            // The folder is asked of the dialog itself, so the expected path is spelled the way
            // the dialog spells it.
            folder = dialog->directory().absolutePath();
            typeAndConfirm(dialog, QStringLiteral("missing.txt"));
        });
        QVERIFY(dialog_->Execute());
        const QString expected = QDir(folder).absoluteFilePath(QStringLiteral("missing.txt"));
        QCOMPARE(dialog_->FileName(), nativePath(expected));
        QVERIFY(dialog_->FileName().is_absolute());
        // Accepting the name must not create the file.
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
        // Compares the native strings and not the paths, so the name has to match unit for unit.
        // Outside Windows that is 12 bytes after the slash: four letters of two bytes each and
        // ".txt".
        QCOMPARE(dialog_->FileName().native(), expected);
        QVERIFY(std::filesystem::exists(dialog_->FileName()));
    }

private:
    // Declared before the window, so it is destroyed after it.
    QTemporaryDir work_;
    std::unique_ptr<QWidget> owner_;
    TOpenDialog* dialog_ = nullptr;
};

int main(int argc, char** argv)
{
    // Built before the test object, as widgets need an application, and destroyed after it, since
    // locals go in reverse order.
    TApplication application(argc, argv);
    Application->Initialize();
    TOpenDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "topendialog_test.moc"
