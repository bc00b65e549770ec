#pragma once

#include "core/HKCoreBase.h"
#include "platform/Accelerometer.h"
#include "platform/DefaultsStore.h"
#include "platform/DeviceLocale.h"
#include "platform/LocationAuthorization.h"
#include "platform/ManualRunLoop.h"
#include "platform/ReverseGeocoder.h"
#include "platform/Screen.h"
#include "tests/support/ScriptedLocationSource.h"
#include "platform/WallClock.h"
#include "ui/main/SpeedRule.h"
#include "ui/main/ViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// An accelerometer whose sample the test sets.
class FakeAccelerometer : public platform::Accelerometer {
public:
    bool isAccelerometerAvailable() const override { return true; }
    platform::Acceleration sample;

protected:
    std::optional<platform::Acceleration> readAcceleration() override { return sample; }
};

// Reverse geocoders whose answers the test gives by hand.
struct GeocodeRequests {
    struct Request {
        double latitude;
        double longitude;
        platform::ReverseGeocoder::Completion completion;
    };
    std::vector<Request> sent;
    void answer(std::size_t index, std::vector<std::string> lines)
    {
        platform::Placemark place;
        place.formattedAddressLines = std::move(lines);
        sent.at(index).completion({place}, std::nullopt);
    }
};

class HandGeocoder : public platform::ReverseGeocoder {
public:
    explicit HandGeocoder(GeocodeRequests& requests) : requests_(requests) {}
    void reverseGeocodeLocation(double latitude, double longitude, Completion completion) override
    {
        requests_.sent.push_back({latitude, longitude, std::move(completion)});
    }
    bool isGeocoding() const override { return false; }

private:
    GeocodeRequests& requests_;
};

// The main screen on the manual run loop, offscreen, with its stores in a
// folder of its own and every platform service scripted.
class MainScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/fieldcompass-ui-XXXXXX";
        home = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        platform::setMainRunLoop(&loop);
        platform::setMainScreen(screen);
        platform::setLocationSourceFactory([this] {
            auto source = std::make_unique<platform::ScriptedLocationSource>();
            sources.push_back(source.get());
            return source;
        });
        platform::setAccelerometerFactory([this] {
            auto made = std::make_unique<FakeAccelerometer>();
            accelerometer = made.get();
            return made;
        });
        platform::setReverseGeocoderFactory([this] { return std::make_unique<HandGeocoder>(geocodes); });
        platform::setLocationAuthorizationStatus(platform::AuthorizationStatus::AuthorizedWhenInUse);
        platform::setWallClock([] { return std::chrono::system_clock::time_point(std::chrono::seconds(1766232000)); });
        platform::setDeviceTimeZoneId("Europe/Zurich");
        platform::setDeviceLocaleId("en_US");
        SpeedRule::reset();
    }

    void TearDown() override
    {
        hub.reset();
        vc.reset();
        platform::setApplicationSettingsOpener({});
        platform::setReverseGeocoderFactory({});
        platform::setAccelerometerFactory({});
        platform::setLocationSourceFactory({});
        platform::setWallClock({});
        platform::setDeviceTimeZoneId({});
        platform::setDeviceLocaleId({});
        platform::setMainScreen({});
        platform::setMainRunLoop(nullptr);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(home);
    }

    // The launch's part of the main screen: load, hub, registration, start.
    void launch()
    {
        vc = std::make_unique<ViewController>();
        vc->view();
        hub = std::make_shared<HKCoreBase>();
        vc->setCoreBase(hub);
        vc->registerForServices();
        vc->startServices();
        loop.runPending();
    }

    // The screen as a user leaves it and starts the app again.
    void relaunch()
    {
        hub.reset();
        vc.reset();
        launch();
    }

    std::shared_ptr<platform::DefaultsStore> suite() const
    {
        return platform::DefaultsStore::initWithSuiteName("group.compass.def");
    }
    std::string suiteFile() const { return fileText(home / "config" / "group.compass.def" / "defaults.json"); }
    static std::string fileText(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    const MainScreenViews& views() const { return vc->views(); }

    platform::ManualRunLoop loop;
    platform::Screen screen{375, 667, 1};
    std::filesystem::path home;
    std::vector<platform::ScriptedLocationSource*> sources;
    FakeAccelerometer* accelerometer = nullptr;
    GeocodeRequests geocodes;
    std::unique_ptr<ViewController> vc;
    std::shared_ptr<HKCoreBase> hub;
};
