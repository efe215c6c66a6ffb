#include "TOpenDialog.h"

#include "filedialog/choose_file_to_open.h"

#include <QFile>
#include <QWidget>

#ifdef Q_OS_WIN
#include <QDir>
#endif

TOpenDialog::TOpenDialog(QWidget* parent)
    : QObject(parent)
    , owner_(parent)
{
}

bool TOpenDialog::Execute()
{
    const QString chosen = chooseFileToOpen(owner_, fileName_);
    if (chosen.isEmpty())
        return false;
    fileName_ = chosen;
    return true;
}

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
