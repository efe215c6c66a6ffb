#include "TOpenDialog.h"

#include <QDialog>
#include <QFileDialog>
#include <QStringList>

// On Windows the component is the system's own open-file dialog, which Qt's
// file dialog shows in its place on the windows platform (Qt's own dialog
// only where the platform has none, as offscreen).

void setUpSystemOpenDialog(QFileDialog& dialog, const QString& lastChosen)
{
    // One file, for opening: a typed name of a missing file comes back as
    // typed, and no question about overwriting it is asked.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // No filter: Qt's default one, all files, would show as a file type.
    dialog.setNameFilters({});
    // The last confirmed file's name in the name box, in its folder.
    if (!lastChosen.isEmpty())
        dialog.selectFile(lastChosen);
}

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
