/*
 * Wires scripted services, a temporary home folder and the main screen together so that a test can
 * start, restart and inspect it. SetUp() sets the folders and shares the services, launch() then
 * builds the screen and its hub, and TearDown() releases those before the shared services. The
 * fakes leave sensor samples, geocoding answers and the time to the test, which reaches them
 * through the fixture's members.
 */
#pragma once

#include "core/HKCoreBase.h"
#include "platform/Accelerometer.h"
#include "platform/DefaultsStore.h"
#include "platform/ReverseGeocoder.h"
#include "platform/SharedServices.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHubParts.h"
#include "tests/support/TestServices.h"
#include "ui/main/ViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// An accelerometer whose sample the test sets.
class FakeAccelerometer : public platform::Accelerometer {
public:
    explicit FakeAccelerometer(platform::RunLoop& loop) : Accelerometer(loop) {}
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
    // Completes the request directly, with one placemark and no error. The entry stays in the
    // list, so later indexes keep their meaning; an index past the end throws.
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
    // Stays false even while a request waits for its answer, so a caller that checks it isn't held
    // back.
    bool isGeocoding() const override { return false; }

private:
    // Not owned: the list must outlive the geocoders, and keeps their requests after they are
    // gone.
    GeocodeRequests& requests_;
};

// The main screen on the manual run loop, offscreen, with its stores in a
// folder of its own and every platform service scripted: a fixed clock, the
// locale "en_US" in Zurich, hand-answered geocoders and a fake accelerometer.
class MainScreenTest : public ::testing::Test {
protected:
    MainScreenTest()
    {
        // Reads the member at the time of the call, so a test moves the clock by assigning to now.
        services.wallClock = [this] { return now; };
        services.screen = {375, 667, 1};
        services.localeId = "en_US";
        services.timeZoneId = "Europe/Zurich";
        services.reverseGeocoders = [this] { return std::make_unique<HandGeocoder>(geocodes); };
        services.accelerometers = [this] {
            auto made = std::make_unique<FakeAccelerometer>(loop);
            // A plain pointer to the latest one made, for setting its sample. Whoever asked for it
            // owns it, so the pointer is null before the first request and dangles once the owner
            // lets go.
            accelerometer = made.get();
            return made;
        };
    }

    void SetUp() override
    {
        services.folders.config = home / "config";
        services.folders.data = home / "data";
        services.folders.documents = home / "data" / "fieldcompass";
        services.folders.cache = home / "cache";
        // Comes after the folders are set, so that they are in place when the services are shared.
        shared.emplace(services);
    }

    void TearDown() override
    {
        hub.reset();
        vc.reset();
        // Last, so that the screen and the hub are torn down while the shared services still
        // stand.
        shared.reset();
    }

    // The launch's part of the main screen: load, hub, registration, start.
    void launch()
    {
        // A test that wants tracks must set trackParts before this call; otherwise it is empty.
        vc = std::make_unique<ViewController>(services, trackParts);
        // Called to load the view before a hub exists; the result isn't needed.
        vc->view();
        hub = std::make_shared<HKCoreBase>(testsupport::testHubParts(services));
        vc->setCoreBase(hub);
        vc->registerForServices();
        vc->startServices();
        loop.runPending();
    }

    // The screen as a user leaves it and starts the app again.
    void relaunch()
    {
        // Both are released before the new screen is built, so two never exist side by side.
        hub.reset();
        vc.reset();
        launch();
    }

    std::shared_ptr<platform::DefaultsStore> suite() const
    {
        return platform::DefaultsStore::initWithSuiteName("group.compass.def");
    }
    std::string suiteFile() const { return fileText(home / "config" / "group.compass.def" / "defaults.json"); }
    // A missing file reads as an empty string, so a search in it simply fails.
    static std::string fileText(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Valid after launch(); before it vc is null.
    const MainScreenViews& views() const { return vc->views(); }

    testsupport::TestServices fakes;
    // This and the next two are shorthands for members of fakes, which must therefore be declared
    // first.
    platform::ManualRunLoop& loop = fakes.loop;
    platform::Services& services = fakes.services;
    std::vector<platform::ScriptedLocationSource*>& sources = fakes.sources;
    std::chrono::system_clock::time_point now{std::chrono::seconds(1766232000)};
    testsupport::TemporaryDirectory folder{"fieldcompass-ui"};
    const std::filesystem::path home = folder.path();
    FakeAccelerometer* accelerometer = nullptr;
    GeocodeRequests geocodes;
    std::optional<platform::SharedServicesScope> shared;
    std::unique_ptr<ViewController> vc;
    std::shared_ptr<HKCoreBase> hub;
    // The screen's tracks, where a test gives them.
    std::optional<TrackParts> trackParts;
};
