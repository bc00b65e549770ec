#include "app/Readout.h"

#include "app/AppServices.h"
#include "app/ReadoutPrinter.h"
#include "core/LocationProvider.h"
#include "platform/HeadlessRunLoop.h"

#include <csignal>
#include <pthread.h>
#include <thread>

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
    platform::setMainRunLoop(&loop);
    AppServices app(line, {}, loop);
    std::thread signalWaiter([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        loop.quit();
    });

    {
        ReadoutPrinter printer(stdout);
        LocationProvider provider(app.services(), std::make_shared<AccuracyFilter>());
        provider.registerForLocationUpdate(&printer);
        provider.start();
        loop.run();
    }
    signalWaiter.join();
    platform::setMainRunLoop(nullptr);
    return 0;
}
