#pragma once

#include <QObject>
#include <QString>

#include <filesystem>

class QWidget;

// The open-file dialog component: Qt's own file dialog with every file listed,
// one file at a time, and the last confirmed path remembered for this run only.
class TOpenDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenDialog(QWidget* parent = nullptr);

    // Shows the dialog modally; true when the user confirmed a choice.
    bool Execute();

    // Full native path of the last confirmed choice; empty before the first.
    std::filesystem::path FileName() const;

private:
    QWidget* owner_;
    QString fileName_;
};
