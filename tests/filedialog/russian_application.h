#pragma once

#include "qt_catalogue.h"

#include <QApplication>
#include <QLocale>

// The application as the program sets it up for the dialog, without the
// window's: the Russian locale whatever the system's, and Qt's own texts
// from Qt's Russian catalogue.
class RussianApplication {
public:
    RussianApplication(int& argc, char** argv)
        : application_(argc, argv)
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        charcount::test_support::installQtRussianCatalogue();
    }

private:
    QApplication application_;
};
