#include "app/Readout.h"

#include "app/AppServices.h"
#include "app/ReadoutPrinter.h"
#include "core/LocationProvider.h"
#include "platform/HeadlessRunLoop.h"
#include "platform/SharedServices.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// Long enough for the services to close in order, short enough that a stop
// signal ends the program within a second whatever holds it.
constexpr auto kGrace = std::chrono::milliseconds(500);

}  // namespace

int runReadout(const CommandLine& line)
{
    // The signals go to one thread that waits for them; every thread started
    // from here on (the gpsd reader among them) inherits the block. An
    // inherited "ignore" would discard them before the wait could see them.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    platform::HeadlessRunLoop loop;
    // Outlives the services, which tell it of every change of source.
    ReadoutPrinter printer(stdout);
    AppServices app(line, {}, loop);
    platform::SharedServicesScope shared(app.services());
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    std::thread signalWaiter([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        loop.quit();
        // Output that nobody reads holds the main thread in a write; the
        // signal ends the program all the same.
        std::unique_lock lock(mutex);
        if (!ended.wait_for(lock, kGrace, [&] { return finished; }))
            std::_Exit(0);
    });

    {
        const platform::CompassStatus& compass = app.services().compassStatus();
        printer.sourceChosen(app.locations().status(), compass);
        app.locations().setStatusHandler(
            [&](const platform::LocationStatus& status) { printer.sourceChosen(status, compass); });
        LocationProvider provider(app.services(), std::make_shared<AccuracyFilter>());
        provider.registerForLocationUpdate(&printer);
        provider.start();
        loop.run();
    }
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    ended.notify_all();
    signalWaiter.join();
    return 0;
}
