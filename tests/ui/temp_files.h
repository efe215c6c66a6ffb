#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>

// Fixture files made for one test in a folder of their own.
class TempFiles {
public:
    // Writes `content` to a file `name` and returns its full native path.
    std::filesystem::path write(const QString& name, const QByteArray& content)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        return nativePath(path);
    }

    std::filesystem::path missing(const QString& name) const { return nativePath(dir_.filePath(name)); }

private:
    // On Windows the file system's names are UTF-16, with their own separators.
    static std::filesystem::path nativePath(const QString& path)
    {
#ifdef Q_OS_WIN
        return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
        return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
    }

    QTemporaryDir dir_;
};
