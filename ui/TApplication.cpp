#include "TApplication.h"

#include "ProgramIcon.h"

#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QWidget>

#include <new>

TApplication* Application = nullptr;

TApplication::TApplication(int /*argc*/, char* argv[])
    : argv_{argv[0], nullptr}
    , qt_(argc_, argv_)
{
    Application = this;
}

TApplication::~TApplication()
{
    forms_.clear();
    Application = nullptr;
}

void TApplication::Initialize()
{
    title_ = titleOf(QCoreApplication::applicationFilePath());
    // The desktop knows the program by its title. No display name is set:
    // on X11 Qt would append it to every window title.
    QCoreApplication::setApplicationName(title_);
    QApplication::setWindowIcon(programIcon());
    // Wayland desktops match the window to its launcher entry by this name;
    // the entry is installed under it (X11 ones use the entry's StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral(CHARCOUNT_APP_ID));

    // The interface is Russian whatever the system's language.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
#ifdef Q_OS_WIN
    // A Windows machine has no shared folder of Qt's catalogues: the program
    // carries Qt's Russian one inside it.
    const QString catalogues = QStringLiteral(":/translations");
#else
    const QString catalogues = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    if (qtTranslations_.load(QStringLiteral("qtbase_ru"), catalogues))
        QCoreApplication::installTranslator(&qtTranslations_);

#ifdef Q_OS_WIN
    // The form's font, "MS Sans Serif", is a bitmap font on Windows, and the
    // boxes' font under Wine, "MS Shell Dlg", is a name Qt does not know:
    // both are drawn by the sans-serif fonts that Windows itself answers them
    // with, "Microsoft Sans Serif" (drawn to the form's metrics), Wine's
    // Tahoma, or the sans-serif that a Debian host gives Wine; otherwise Qt
    // falls back to the first family it has, a serif under Wine.
    const QStringList sansSerif = {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                                   QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sansSerif);
    QFont::insertSubstitutions(QStringLiteral("MS Shell Dlg"), sansSerif);
#endif
}

void TApplication::Run()
{
    if (mainForm_ == nullptr)
        return;
    mainForm_->show();
    // As a shown main window is on the desktops the program is written for,
    // also where no window manager activates new windows (a bare X server).
    mainForm_->activateWindow();
    QApplication::exec();
}

void TApplication::dispatch(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        if (Application != nullptr)
            Application->handleException(std::current_exception());
    }
}

void TApplication::handleException(std::exception_ptr error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // Messages of the standard library are not written for the user.
        showException(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        // The core's messages are UTF-8. On Linux so is Qt's local 8-bit; on
        // Windows that is the ANSI code page, which lacks most file names'
        // characters.
        showException(QString::fromUtf8(e.what()));
    } catch (...) {
        showException(QStringLiteral("Unknown error"));
    }
}

void TApplication::showException(const QString& message) noexcept
{
    try {
        QWidget* owner = QApplication::activeWindow();
        QMessageBox box(QMessageBox::Critical, title_, errorBoxText(message), QMessageBox::Ok,
                        owner != nullptr ? owner : mainForm_);
        // A message may name a file: its text is shown as it is, never as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    } catch (...) {
        // Nothing is left to report with: the program goes on.
    }
}

QString TApplication::titleOf(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    name.truncate(name.indexOf(u'.') >= 0 ? name.indexOf(u'.') : name.size());
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString TApplication::errorBoxText(QString message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        message += u'.';
    return message;
}
