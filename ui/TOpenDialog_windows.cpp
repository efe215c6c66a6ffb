#include "TOpenDialog.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

// On Windows the component is the system's own open-file dialog, which Qt's
// file dialog shows in its place on the windows platform (Qt's own dialog
// only where the platform has none, as offscreen).

namespace {

// Gives Qt's file dialog the component's settings, for the system's dialog
// that Qt shows in its place: `lastChosen` (empty before the first choice)
// in the name box.
void setUpSystemOpenDialog(QFileDialog& dialog, const QString& lastChosen)
{
    // One file, for opening: a typed name of a missing file comes back as
    // typed, and no question about overwriting it is asked.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // No filter: Qt's default one, all files, would show as a file type.
    dialog.setNameFilters({});
    // The last file chosen, its name in the name box, in its folder: the
    // system's dialog gets the name alone and starts in the folder Qt gives
    // it, which Qt does not take from a selected file.
    if (!lastChosen.isEmpty()) {
        dialog.setDirectory(QFileInfo(lastChosen).absolutePath());
        dialog.selectFile(lastChosen);
    }
}

} // namespace

bool TOpenDialog::Execute()
{
    QFileDialog dialog(owner_);
    setUpSystemOpenDialog(dialog, fileName_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    fileName_ = chosen.first();
    return true;
}
