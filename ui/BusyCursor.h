#pragma once

#include <QApplication>
#include <QCursor>

// Shows the busy pointer while a long load or count runs on the GUI thread,
// and restores the pointer on every path out, the error path included.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
