#pragma once

#include <QObject>
#include <QString>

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
};
