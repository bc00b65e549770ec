#include "platform/SharedServices.h"

#include <gtest/gtest.h>

#include <QApplication>

// The widgets need an application, and it must be gone before the exit
// handlers run, so it lives on main's stack. Views read their pixels per
// point from the shared services: a default screen unless a test opens its own.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const platform::Services defaults;
    const platform::SharedServicesScope scope(defaults);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
