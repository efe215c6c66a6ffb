/*
 * Runs the dialog modally and returns an empty path unless it was accepted.
 */
#include "choose_file_to_open.h"

#include "dialog_placement.h"
#include "file_listing.h"
#include "open_file_dialog.h"

QString chooseFileToOpen(QWidget* owner, const QString& lastChosen)
{
    // Declared first so that it outlives the dialog it is passed to.
    FileTypesFromNames fileTypes;
    OpenFileDialog dialog(owner, fileTypes);
    if (!lastChosen.isEmpty())
        dialog.selectFile(lastChosen);
    placeOpenDialog(dialog, owner);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosenFile();
}
