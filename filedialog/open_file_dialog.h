#pragma once

#include <QFileDialog>
#include <QString>

class FileTypesFromNames;
class QLineEdit;
class RussianFileListing;

// Qt's own file dialog as the open-file component shows it: every file
// listed by name and stat alone, in Russian; one file at a time, whose name
// need not exist and may hold any character the file system allows.
class OpenFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // `types` must outlive the dialog.
    OpenFileDialog(QWidget* parent, FileTypesFromNames& types);

    // The full path of the file chosen, once the dialog has been accepted.
    QString chosenFile() const;

    void accept() override;
    // Qt's own size, wider by what the columns took beyond Qt's widths.
    QSize sizeHint() const override;

private:
    // Qt sizes the size, type and date columns for English texts: the
    // Russian ones were cut short at the dialog's first size.
    void fitColumnsToTheirTexts();
    void selectNamedFile(const QString& typed);
    QString namedPath() const;

    QLineEdit* nameBox_;
    RussianFileListing* listing_;
    QString typedFile_;
    int widenedBy_ = 0;
};
