#include "TOpenDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QWidget>

TOpenDialog::TOpenDialog(QWidget* parent)
    : QObject(parent)
    , owner_(parent)
{
}

bool TOpenDialog::Execute()
{
    QFileDialog dialog(owner_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!fileName_.isEmpty())
        dialog.selectFile(fileName_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName_ = dialog.selectedFiles().constFirst();
    return true;
}

std::filesystem::path TOpenDialog::FileName() const
{
    const QByteArray native = QFile::encodeName(fileName_);
    return std::filesystem::path(native.toStdString());
}
