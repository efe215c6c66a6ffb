#include "choose_file_to_open.h"
#include "system_open_dialog.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QList>
#include <QSharedPointer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformdialoghelper.h>
#include <QtGui/qpa/qplatformtheme.h>

#include <memory>

// On Windows the dialog is the system's own open-file dialog, shown
// through Qt's platform layer rather than through Qt's file dialog: that one
// reads its last folder and history from the registry when it is made
// (HKCU\Software\QtProject, which every Qt program shares), starts the
// system's dialog in that folder or the current one, and writes them back
// when it goes. Where the platform has no dialog of its own (offscreen), Qt's
// own file dialog stands in.

// One file, for opening: a typed name of a missing file comes back as typed,
// and no question about overwriting it is asked. No filter and no title of
// the program's own. Before the first choice no folder either, so the
// system's dialog starts where it starts of itself; after it, the last file
// chosen, its name in the name box, in its folder.
QSharedPointer<QFileDialogOptions> systemOpenDialogSettings(const QString& lastChosen)
{
    auto options = QFileDialogOptions::create();
    options->setFileMode(QFileDialogOptions::AnyFile);
    options->setAcceptMode(QFileDialogOptions::AcceptOpen);
    options->setOption(QFileDialogOptions::DontConfirmOverwrite);
    // Qt's default filter, all files, would show as a file type.
    options->setNameFilters({});
    if (!lastChosen.isEmpty()) {
        options->setInitialDirectory(QUrl::fromLocalFile(QFileInfo(lastChosen).absolutePath()));
        options->setInitiallySelectedFiles({QUrl::fromLocalFile(lastChosen)});
    }
    return options;
}

namespace {

// The full path chosen in the system's dialog, modal over `owner`'s window;
// empty when cancelled.
QString chooseInSystemDialog(QPlatformFileDialogHelper& dialog, QWidget* owner, const QString& lastChosen)
{
    dialog.setOptions(systemOpenDialogSettings(lastChosen));
    bool accepted = false;
    QObject::connect(&dialog, &QPlatformDialogHelper::accept, &dialog, [&accepted] { accepted = true; });
    QWindow* ownerWindow = owner != nullptr ? owner->window()->windowHandle() : nullptr;
    if (!dialog.show(Qt::Dialog, Qt::ApplicationModal, ownerWindow))
        return {};
    dialog.exec();
    dialog.hide();
    const QList<QUrl> chosen = dialog.selectedFiles();
    return accepted && !chosen.isEmpty() ? chosen.first().toLocalFile() : QString();
}

// The same settings in Qt's own dialog, which takes the folder from the file.
QString chooseInQtsDialog(QWidget* owner, const QString& lastChosen)
{
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({});
    if (!lastChosen.isEmpty())
        dialog.selectFile(lastChosen);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

QString chooseFileToOpen(QWidget* owner, const QString& lastChosen)
{
    QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    std::unique_ptr<QPlatformDialogHelper> system(theme != nullptr
                                                          && theme->usePlatformNativeDialog(QPlatformTheme::FileDialog)
                                                      ? theme->createPlatformDialogHelper(QPlatformTheme::FileDialog)
                                                      : nullptr);
    auto* systemDialog = qobject_cast<QPlatformFileDialogHelper*>(system.get());
    return systemDialog != nullptr ? chooseInSystemDialog(*systemDialog, owner, lastChosen)
                                   : chooseInQtsDialog(owner, lastChosen);
}
