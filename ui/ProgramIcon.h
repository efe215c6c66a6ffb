#pragma once

#include <QIcon>

// The program's icon, which its windows and the taskbar show: charcount.png
// drawn from its pixels compiled into the program. Reading the file would
// first load Qt's image format plugins and the libraries they use, which at
// start-up cost more than the rest of the icon.
QIcon programIcon();
