/*
 * Raises each stop signal inside a running Qt event loop and checks that the loop ends with code 0
 * and that default signal handling is back afterwards.
 */
#include "app/QuitOnSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

namespace {

// The signal arrives while the loop runs, as a session's end would send it.
int runUntil(int signal)
{
    // QCoreApplication keeps using argc and argv after construction, so they are static here; the
    // guard, declared after the application, is destroyed before it.
    static int argc = 1;
    static char name[] = "quit_on_signals_tests";
    static char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const QuitOnSignals quitOnSignals(application);
    QTimer::singleShot(0, [signal] { std::raise(signal); });
    return application.exec();
}

TEST(QuitOnSignals, EachStopSignalEndsTheLoopAsAQuitDoes)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_EQ(runUntil(signal), 0) << signal;
}

TEST(QuitOnSignals, TheDefaultHandlingComesBackWhenItGoes)
{
    runUntil(SIGTERM);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}

}  // namespace
