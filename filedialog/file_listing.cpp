/*
 * Derives icons and type names from file names and attributes, and supplies the display text of
 * the file model's size, type and date columns. The proxy takes type names from the provider it
 * was given and formats sizes and dates itself. Other roles, the name column and other source
 * models pass through unchanged.
 */
#include "file_listing.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace {

// The columns of Qt's file model.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

} // namespace

QMimeType FileTypesFromNames::typeOfName(const QFileInfo& info) const
{
    // Only the bare name is passed, matched by extension, so the file's contents are not read.
    return types_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

QIcon FileTypesFromNames::icon(const QFileInfo& info) const
{
    // A root is also a folder, so it has to be tested first.
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    if (info.isFile()) {
        const QMimeType type = typeOfName(info);
        // An unknown extension, or a theme without the type's icon, falls through to the generic
        // file icon.
        const QIcon themed = type.isDefault() ? QIcon() : QIcon::fromTheme(type.iconName());
        if (!themed.isNull())
            return themed;
    }
    return icon(File);
}

QString FileTypesFromNames::type(const QFileInfo& info) const
{
    if (info.isRoot())
        return QStringLiteral("Диск");
    if (info.isDir())
        return QStringLiteral("Папка");
    if (info.isFile()) {
        // A name with no known extension tells nothing but that it is a file.
        const QMimeType type = typeOfName(info);
        if (type.isDefault())
            return QStringLiteral("Файл");
        return type.comment().isEmpty() ? type.name() : type.comment();
    }
    // Neither a folder nor a file: a link to nothing.
    if (info.isSymLink())
        return QStringLiteral("Псевдоним");
    return QStringLiteral("Неизвестный");
}

RussianFileListing::RussianFileListing(const FileTypesFromNames& types, QObject* parent)
    : QIdentityProxyModel(parent)
    , types_(types)
{
}

QVariant RussianFileListing::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || role != Qt::DisplayRole || index.column() == NameColumn)
        return QIdentityProxyModel::data(index, role);
    // The file model accepts only its own indexes, so the proxy's index is mapped before any
    // query.
    const QModelIndex file = mapToSource(index);
    // Default-constructed, so the application's default locale decides the language and format.
    const QLocale russian;
    switch (index.column()) {
    case SizeColumn:
        return files->isDir(file) ? QString() : russian.formattedDataSize(files->size(file));
    case TypeColumn:
        return types_.type(files->fileInfo(file));
    case DateColumn:
        return russian.toString(files->lastModified(file), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}
