#pragma once

#include <QCoreApplication>
#include <QPointingDevice>
#include <QTest>

// The touch screen that QTest::touchEvent touches with: one for the test
// program, freed with its application.
inline QPointingDevice* touchScreen()
{
    static QPointingDevice* const device = [] {
        QPointingDevice* made = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return device;
}
