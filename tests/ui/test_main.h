#pragma once

#include "qt_test_main.h"

#include "ui/TApplication.h"

// A test program's entry point: the application object as the program makes
// it, then the test object's slots.
#define CHARCOUNT_UI_TEST_MAIN(TestObject)                                                                       \
    int main(int argc, char* argv[])                                                                             \
    {                                                                                                            \
        return charcount::test_support::runQtTests<TApplication, TestObject>(argc, argv, nullptr,                \
                                                                             [] { Application->Initialize(); }); \
    }
