#include "ProgramIcon.h"

#include "icons/charcount_icon.h"

#include <QImage>
#include <QList>
#include <QPixmap>

#include <iterator>

QIcon programIcon()
{
    using namespace charcount::icon;
    QImage image(kSize, kSize, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(std::begin(kColours), std::end(kColours)));
    for (int y = 0; y < kSize; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kSize; ++x) {
            const char digit = kPixels[y][x];
            row[x] = static_cast<uchar>(digit <= '9' ? digit - '0' : digit - 'A' + 10);
        }
    }
    return QIcon(QPixmap::fromImage(image));
}
