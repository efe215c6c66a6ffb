#include "choose_file_to_open.h"

#include "dialog_placement.h"
#include "file_listing.h"
#include "open_file_dialog.h"

#include <QApplication>
#include <QSettings>
#include <QWidget>

namespace {

// When Qt's dialog closes on X11 the desktop gives the focus back to the
// owner's window, but Qt can miss that and leave no window of the program
// active: keys still reach the owner while a screen reader is told of no
// active window and no focused control. The owner is made active again, as
// the desktop has it, which tells the reader the window and its focus.
void reactivateOwner(QWidget* owner)
{
    if (owner == nullptr || QApplication::activeWindow() != nullptr)
        return;
    QWidget* window = owner->window();
    if (window->isVisible())
        QApplication::setActiveWindow(window);
}

// Qt's file dialog reads its last folder, history, sidebar and layout from
// the user's shared Qt settings when it is created and writes them back when
// it is destroyed. The program keeps no settings and starts in no remembered
// folder, so Qt's user-scope settings files are looked for below a device
// file: that path holds nothing, and nothing can be created there, not even
// by root. The path is the whole process's; it is set before the first
// dialog. On macOS Qt keeps these settings in the preferences database,
// which this does not reach.
void keepOffSharedSettings()
{
#ifndef Q_OS_DARWIN
    static const bool kept = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    (void)kept;
#endif
}

} // namespace

QString chooseFileToOpen(QWidget* owner, const QString& lastChosen)
{
    keepOffSharedSettings();
    FileTypesFromNames fileTypes;
    OpenFileDialog dialog(owner, fileTypes);
    if (!lastChosen.isEmpty())
        dialog.selectFile(lastChosen);
    placeOpenDialog(dialog, owner);
    const int result = dialog.exec();
    reactivateOwner(owner);
    if (result != QDialog::Accepted)
        return {};
    return dialog.chosenFile();
}
