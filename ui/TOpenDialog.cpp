#include "TOpenDialog.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#ifdef Q_OS_WIN
#include <QDir>
#else
#include "open_file_dialog.h"

#include <QMargins>
#include <QScreen>
#endif

#ifndef Q_OS_WIN
namespace {

// The monitor the dialog is placed on: that of the active window, or of the
// owning window when no window of the program is active.
QScreen* monitorFor(QWidget* owner)
{
    QWidget* window = QApplication::activeWindow();
    if (!window && owner)
        window = owner->window();
    QScreen* screen = window ? window->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The dialog's frame is known only once the window system has decorated it;
// the owning window's frame is the best estimate before it is shown.
QMargins frameEstimate(QWidget* owner)
{
    if (!owner || !owner->window()->isVisible())
        return {};
    const QWidget* window = owner->window();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

} // namespace
#endif

TOpenDialog::TOpenDialog(QWidget* parent)
    : QObject(parent)
    , owner_(parent)
{
}

#ifndef Q_OS_WIN
QPoint openDialogPosition(const QRect& monitor, const QSize& dialogOuterSize)
{
    return {monitor.left() + (monitor.width() - dialogOuterSize.width()) / 2,
            monitor.top() + (monitor.height() - dialogOuterSize.height()) / 3};
}

bool TOpenDialog::Execute()
{
    OpenFileDialog dialog(owner_, fileTypes_);
    if (!fileName_.isEmpty())
        dialog.selectFile(fileName_);

    dialog.adjustSize();
    const QSize outer = dialog.size().grownBy(frameEstimate(owner_));
    dialog.move(openDialogPosition(monitorFor(owner_)->geometry(), outer));

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString chosen = dialog.ChosenFile();
    if (chosen.isEmpty())
        return false;
    fileName_ = chosen;
    return true;
}
#endif

std::filesystem::path TOpenDialog::FileName() const
{
    // The name goes to the file system as Qt itself would pass it, never
    // through the text's code page.
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(fileName_).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(fileName_).toStdString());
#endif
}
