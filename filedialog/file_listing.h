#pragma once

#include <QFileIconProvider>
#include <QIdentityProxyModel>
#include <QMimeDatabase>

class QFileSystemModel;

// The types and icons of the open-file dialog's files, from their names and
// what stat tells (folder, file, link) alone: a file's content is never read
// to list it, since a read may never return (a device, a pipe, a file held
// by another program) and the listing runs on the GUI thread. Qt's own
// provider asks the MIME database, which reads the first bytes of every file
// whose name is not enough.
// The words are Russian, whatever the system's language.
class FileTypesFromNames : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeType typeOfName(const QFileInfo& info) const;

    QMimeDatabase types_;
};

// What the dialog's list shows of its files: the size, type and date columns
// written by the program's locale (Russian) and the types above. Qt's file
// model writes sizes and dates by the system's locale, which the program
// does not follow.
class RussianFileListing : public QIdentityProxyModel {
    Q_OBJECT
public:
    RussianFileListing(const FileTypesFromNames& types, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;

    // The widest texts the list writes in a column of its own (size, type
    // or date), that the column is made to fit: the widest size of each
    // unit, a date, and the types of a folder, of a file and of plain text.
    static QStringList widestTexts(int column);

private:
    const FileTypesFromNames& types_;
};
