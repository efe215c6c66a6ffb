#pragma once

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

// The application as the program sets it up for the dialog, without the
// window's: the Russian locale whatever the system's, and Qt's own texts
// from Qt's Russian catalogue (carried inside the program on Windows).
class RussianApplication {
public:
    RussianApplication(int& argc, char** argv)
        : application_(argc, argv)
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
#ifdef Q_OS_WIN
        const QString catalogues = QStringLiteral(":/translations");
#else
        const QString catalogues = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
        if (qtTranslations_.load(QStringLiteral("qtbase_ru"), catalogues))
            QCoreApplication::installTranslator(&qtTranslations_);
    }

private:
    QApplication application_;
    QTranslator qtTranslations_;
};
