#pragma once

#include <QString>

class QWidget;

// Asks, in the open-file dialog modal over `owner`'s window, for one file to
// open, and gives its full path; empty when the user cancelled. The name
// need not name an existing file. `lastChosen` is the path the previous
// choice gave (empty before the first): the dialog starts with it in the
// name box, in its folder. On Windows the dialog is the system's own;
// elsewhere Qt's own, with every file listed by name and stat alone, which
// neither reads nor writes the user's shared Qt settings.
QString chooseFileToOpen(QWidget* owner, const QString& lastChosen);
