#pragma once

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace charcount::test_support {

// Qt's own texts (its dialogs', its text areas' context menus) in Russian,
// as the program has them: Qt's Russian catalogue, installed for the rest of
// the run, from Qt's folder of catalogues, or on Windows, where there is no
// such folder, from the test program's resources
// (charcount_qt_russian_catalogue in tests/CMakeLists.txt). Needs the
// application object.
inline void installQtRussianCatalogue()
{
#ifdef Q_OS_WIN
    const QString catalogues = QStringLiteral(":/translations");
#else
    const QString catalogues = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    static QTranslator catalogue;
    if (catalogue.load(QStringLiteral("qtbase_ru"), catalogues))
        QCoreApplication::installTranslator(&catalogue);
}

} // namespace charcount::test_support
