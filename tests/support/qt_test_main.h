#pragma once

#include <QApplication>
#include <QTest>

namespace charcount::test_support {

// A QtTest program's entry point: `beforeApplication` first, for what Qt
// reads as its application starts (the environment, process-wide paths),
// then the application object of type App, `setUp`, and the test object's
// slots.
template <typename App, typename TestObject>
int runQtTests(int argc, char* argv[], void (*beforeApplication)() = nullptr, void (*setUp)() = nullptr)
{
    if (beforeApplication != nullptr)
        beforeApplication();
    App application(argc, argv);
    if (setUp != nullptr)
        setUp();
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace charcount::test_support

// The entry point of a test of widgets alone, in a plain QApplication.
#define CHARCOUNT_QT_TEST_MAIN(TestObject)                                                \
    int main(int argc, char* argv[])                                                      \
    {                                                                                     \
        return charcount::test_support::runQtTests<QApplication, TestObject>(argc, argv); \
    }
