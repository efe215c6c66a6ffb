#pragma once

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace charcount::test_support {

// Turns the platform's accessibility on or off, as a screen reader's arrival
// or departure does; false where the platform has none. Links Qt6::GuiPrivate.
inline bool setScreenReaderListening(bool listening)
{
    QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (platform == nullptr)
        return false;
    platform->setActive(listening);
    return true;
}

} // namespace charcount::test_support
