#pragma once

#include "file_listing.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <filesystem>

class QWidget;

// The open-file dialog component: Qt's own file dialog with every file listed
// by name and stat alone, one file at a time (a typed name need not exist),
// the system's default title and the last confirmed path remembered for this
// run only.
class TOpenDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenDialog(QWidget* parent = nullptr);

    // Shows the dialog modally over the window that owns the component; true
    // when the user confirmed a choice. A cancel keeps FileName.
    bool Execute();

    // Full native path of the last confirmed choice; empty before the first.
    std::filesystem::path FileName() const;

private:
    QWidget* owner_;
    QString fileName_;
    FileTypesFromNames fileTypes_;
};

// Where the dialog's outer top-left corner goes on `monitor`: centred
// horizontally, its top a third of the spare height below the monitor's top.
// A dialog larger than the monitor gets a negative spare and starts above or
// left of the monitor, as the integer arithmetic gives.
QPoint openDialogPosition(const QRect& monitor, const QSize& dialogOuterSize);
