#pragma once

#include <QTest>
#include <QWidget>

// Shows `widget` at the size the text tests lay their texts out in, its window
// active and the widget focused, so that keys and an input method reach it;
// false when the window never came up.
inline bool showFocused(QWidget& widget)
{
    widget.resize(537, 321);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return false;
    widget.activateWindow();
    widget.setFocus();
    return true;
}
