// The start-up benchmark's baseline: a minimal Qt Widgets window with the
// program's controls at their places, its font and Qt's Russian catalogue,
// and nothing of the program's own. Its client size is given on the command
// line, as the program's window settled at: bare_window WIDTH HEIGHT.
#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>
#include <QWidget>

#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator catalogue;
    if (catalogue.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&catalogue);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    window.setFont(font);
    (new QPlainTextEdit(&window))->setGeometry(0, 0, 537, 321);
    (new QPushButton(QStringLiteral("Загрузить"), &window))->setGeometry(8, 328, 97, 25);
    (new QPushButton(QStringLiteral("Подсчитать"), &window))->setGeometry(112, 328, 97, 25);
    (new QLineEdit(&window))->setGeometry(240, 328, 121, 21);
    (new QLabel(&window))->setGeometry(16, 368, 3, 13);
    window.move(192, 115);
    window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
