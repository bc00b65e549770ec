#include "app/QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A handler may only do what is safe in it: it writes a byte for the event
// loop to read, and leaves the next signal its default effect.
int wakeFd = -1;

void onSignal(int signal)
{
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd, &byte, 1);
    std::signal(signal, SIG_DFL);
}

}  // namespace

QuitOnSignals::QuitOnSignals(QCoreApplication& application)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd_.reset(ends[0]);
    writeEnd_.reset(ends[1]);
    wakeFd = writeEnd_.get();
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &application, [this, &application] {
        char byte;
        while (::read(readEnd_.get(), &byte, 1) > 0) {}
        application.quit();
    });
    for (int signal : kSignals)
        std::signal(signal, onSignal);
}

QuitOnSignals::~QuitOnSignals()
{
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    wakeFd = -1;
}
