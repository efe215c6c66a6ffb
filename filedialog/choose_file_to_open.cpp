#include "choose_file_to_open.h"

#include "dialog_placement.h"
#include "file_listing.h"
#include "open_file_dialog.h"

#include <QApplication>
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

} // namespace

QString chooseFileToOpen(QWidget* owner, const QString& lastChosen)
{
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
