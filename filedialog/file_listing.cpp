#include "file_listing.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QStringView>

namespace {

// The columns of Qt's file model.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

// What the list calls what a name does not type.
constexpr QStringView kDrive = u"Диск";
constexpr QStringView kFolder = u"Папка";
constexpr QStringView kFile = u"Файл";
constexpr QStringView kLinkToNothing = u"Псевдоним";
constexpr QStringView kUnknown = u"Неизвестный";

QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes);
}

QString dateText(const QDateTime& time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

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
        return kDrive.toString();
    if (info.isDir())
        return kFolder.toString();
    if (info.isFile()) {
        // A name with no known extension tells nothing but that it is a file.
        const QMimeType type = typeOfName(info);
        if (type.isDefault())
            return kFile.toString();
        return type.comment().isEmpty() ? type.name() : type.comment();
    }
    // Neither a folder nor a file: a link to nothing.
    if (info.isSymLink())
        return kLinkToNothing.toString();
    return kUnknown.toString();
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
    const QModelIndex file = mapToSource(index);
    switch (index.column()) {
    case SizeColumn:
        return files->isDir(file) ? QString() : sizeText(files->size(file));
    case TypeColumn:
        return types_.type(files->fileInfo(file));
    case DateColumn:
        return dateText(files->lastModified(file));
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QStringList RussianFileListing::widestTexts(int column)
{
    QStringList texts;
    switch (column) {
    case SizeColumn:
        // Each unit's sizes run up to four digits before the decimals.
        for (qint64 unit = 1; unit <= (qint64{1} << 50); unit <<= 10)
            texts << sizeText(1023 * unit + unit / 1024 * 1023);
        break;
    case TypeColumn:
        for (const QStringView own : {kDrive, kFolder, kFile, kLinkToNothing, kUnknown})
            texts << own.toString();
        texts << QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment();
        break;
    case DateColumn:
        texts << dateText(QDateTime(QDate(2000, 12, 28), QTime(20, 58)));
        break;
    default:
        break;
    }
    return texts;
}
