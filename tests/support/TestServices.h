#pragma once

#include "platform/ManualRunLoop.h"
#include "platform/Services.h"
#include "platform/WorkQueue.h"
#include "platform/geodesy/GroundDistance.h"
#include "tests/support/FakeTileSource.h"
#include "tests/support/FakeTorch.h"
#include "tests/support/ScriptedLocationSource.h"

#include <memory>
#include <vector>

namespace testsupport {

// Services on the manual run loop, with a work queue of their own and a
// scripted location source, reachable by the test, for every location
// manager made, a fake tile source for every map look and a torch that
// records its modes (with a flash unless `torchHasFlash` is cleared), and
// the platform's own ground distances and legs. Tests set further parts on
// `services` as they need them.
struct TestServices {
    TestServices()
    {
        services.mainLoop = &loop;
        services.workQueue = &work;
        services.locationSources = [this] {
            auto source = std::make_unique<platform::ScriptedLocationSource>();
            sources.push_back(source.get());
            return source;
        };
        services.tileSources = [this](platform::MapViewKind view, platform::MapLook look) {
            auto source = std::make_shared<FakeTileSource>(view, look);
            tiles.push_back(source);
            return source;
        };
        services.torches = [this] { return std::make_unique<FakeTorch>(torchHasFlash, torchModes); };
        services.geodesic = platform::groundDistance;
        services.geodesicLeg = platform::groundLeg;
    }
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    platform::ManualRunLoop loop;
    platform::WorkQueue work{2};
    std::vector<platform::ScriptedLocationSource*> sources;
    std::vector<std::shared_ptr<FakeTileSource>> tiles;
    bool torchHasFlash = true;
    std::vector<platform::TorchMode> torchModes;
    platform::Services services;
};

}  // namespace testsupport
