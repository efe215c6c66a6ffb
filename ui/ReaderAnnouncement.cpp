#include "ReaderAnnouncement.h"

#include "codepage/qt_code_page.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace {

// The notification as a reader sees it: named with the line, inside the
// window, with no place of its own on the screen.
class AccessibleAnnouncement : public QAccessibleObject {
public:
    explicit AccessibleAnnouncement(ReaderAnnouncement* announcement, QWidget* window)
        : QAccessibleObject(announcement)
        , window_(window)
    {
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? static_cast<const ReaderAnnouncement*>(object())->line() : QString();
    }

private:
    QWidget* window_;
};

} // namespace

ReaderAnnouncement::ReaderAnnouncement(QWidget* window)
    : QObject(window)
    , window_(window)
{
}

void ReaderAnnouncement::announce(QWidget* shownIn)
{
    // Only a reader's arrival turns accessibility on; until then nobody is told.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(shownIn);
    if (shown == nullptr)
        return;
    // A control character or 0x98 in the line (the character counted) is
    // told as the symbol that names it, as in the text area.
    line_ = charcount::codepage::toReaderText(shown->text(QAccessible::Name));
    if (accessibleId_ == 0)
        accessibleId_ = QAccessible::registerAccessibleInterface(new AccessibleAnnouncement(this, window_));
    QAccessibleEvent showing(QAccessible::accessibleInterface(accessibleId_), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&showing);
#ifdef Q_OS_WIN
    QAccessibleValueChangeEvent change(shownIn, line_);
    QAccessible::updateAccessibility(&change);
#endif
}
