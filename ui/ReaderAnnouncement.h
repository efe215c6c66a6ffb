#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Tells a screen reader a line that a control of the window has just shown,
// each time it is asked, also when the line is the same as before, and
// changes nothing the window shows. Qt 6.4 has no announcement of its own:
// on the desktop's accessibility bus (AT-SPI) the line is an object of the
// notification role that is shown, which a reader speaks wherever the focus
// is; through Windows' UI Automation it is a change of the control's value to
// the line, which Qt raises as a UI Automation notification.
class ReaderAnnouncement : public QObject {
    Q_OBJECT
public:
    // The notification belongs to `window`.
    explicit ReaderAnnouncement(QWidget* window);

    // Tells the line that `shownIn` now shows, as a reader reads it there.
    void announce(QWidget* shownIn);

    const QString& line() const { return line_; }

private:
    QWidget* window_;
    QString line_;
    // The notification's interface, once made: Qt's cache owns it and
    // deletes it with this object.
    unsigned accessibleId_ = 0;
};
