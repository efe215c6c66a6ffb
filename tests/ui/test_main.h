#pragma once

#include "ui/TApplication.h"

#include <QTest>

// A test program's entry point: the application object as the program makes
// it, then the test object's slots.
#define CHARCOUNT_UI_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char* argv[])                                                              \
    {                                                                                             \
        TApplication application(argc, argv);                                                     \
        Application->Initialize();                                                                \
        TestObject test;                                                                          \
        return QTest::qExec(&test, argc, argv);                                                   \
    }
