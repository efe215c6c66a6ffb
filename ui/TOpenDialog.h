#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#ifndef Q_OS_WIN
#include "file_listing.h"
#endif

#include <filesystem>

class QWidget;

// The open-file dialog component: one file at a time (a typed name need not
// exist), no filter, the default title and the last confirmed path remembered
// for this run only. On Windows it is the system's own dialog; elsewhere Qt's
// own, with every file listed by name and stat alone.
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
#ifndef Q_OS_WIN
    FileTypesFromNames fileTypes_;
#endif
};

#ifdef Q_OS_WIN
#include <QSharedPointer>

class QFileDialogOptions;

// The settings the system's open-file dialog is shown with: `lastChosen`
// (empty before the first choice) in the name box, in its folder.
QSharedPointer<QFileDialogOptions> systemOpenDialogSettings(const QString& lastChosen);
#else
// Where the dialog's outer top-left corner goes on `monitor`: centred
// horizontally, its top a third of the spare height below the monitor's top.
// A dialog larger than the monitor gets a negative spare and starts above or
// left of the monitor, as the integer arithmetic gives.
QPoint openDialogPosition(const QRect& monitor, const QSize& dialogOuterSize);
#endif
