#pragma once

#include <QApplication>

// The one QApplication of a test program, created on first use (offscreen,
// as the test runner sets QT_QPA_PLATFORM).
inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "ui_main_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
