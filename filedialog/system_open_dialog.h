#pragma once

#include <QSharedPointer>
#include <QString>

class QFileDialogOptions;

// The settings the system's open-file dialog is shown with: `lastChosen`
// (empty before the first choice) in the name box, in its folder.
QSharedPointer<QFileDialogOptions> systemOpenDialogSettings(const QString& lastChosen);
