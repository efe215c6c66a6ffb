#pragma once

#include <QByteArray>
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
        return std::filesystem::path(QFile::encodeName(path).toStdString());
    }

    std::filesystem::path missing(const QString& name) const
    {
        return std::filesystem::path(QFile::encodeName(dir_.filePath(name)).toStdString());
    }

private:
    QTemporaryDir dir_;
};
