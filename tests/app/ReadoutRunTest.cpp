#include "tests/core/FakeGpsd.h"
#include "tests/platform/compass/FakeCompassTree.h"
#include "tests/support/FakeGeoClue.h"
#include "tests/support/FileText.h"
#include "tests/support/GpsFake.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The program itself, on the demo walk, read through a pipe.
class RunningReadout {
public:
    // `pipeBytes`: the pipe's capacity, when not the system's default;
    // `extra`: arguments after the usual ones; `environment`: NAME=VALUE
    // entries over the test's own.
    explicit RunningReadout(int pipeBytes = 0, std::vector<std::string> extra = {},
                            std::vector<std::string> environment = {})
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return;
        if (pipeBytes > 0)
            fcntl(ends[1], F_SETPIPE_SZ, pipeBytes);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        std::string program = FIELDCOMPASS_PROGRAM;
        std::vector<char*> argv = {program.data(), const_cast<char*>("--readout"), const_cast<char*>("--location"),
                                   const_cast<char*>("demo")};
        for (std::string& argument : extra)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        for (char** entry = environ; *entry; ++entry)
            envp.push_back(*entry);
        envp.push_back(nullptr);
        extra_ = std::move(extra);
        environment_ = std::move(environment);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        out_ = ends[0];
    }
    ~RunningReadout()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            close(out_);
    }

    // Lines until one matches `prefix`, or until `seconds` have passed.
    bool readUntil(const std::string& prefix, int seconds)
    {
        return readUntil([&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, seconds);
    }

    // Lines until one read from here on passes `wanted`, or until `seconds` have passed.
    bool readUntil(const std::function<bool(const std::string&)>& wanted, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (size_t seen = lines.size(); std::chrono::steady_clock::now() < deadline;) {
            for (; seen < lines.size(); ++seen)
                if (wanted(lines[seen]))
                    return true;
            pollfd ready{out_, POLLIN, 0};
            if (poll(&ready, 1, 200) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(out_, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            pending_.append(buffer, size_t(got));
            for (size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1))
                lines.push_back(pending_.substr(0, end));
        }
        return false;
    }

    // Sends the signal and returns the exit status (-1: did not exit normally).
    int stop(int signal)
    {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Waits (up to `seconds`) until the program's main thread is held in a
    // write to the pipe that nobody reads, as the kernel names its wait.
    bool waitUntilBlockedWriting(int seconds)
    {
        const std::string wchan = "/proc/" + std::to_string(pid_) + "/wchan";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (testsupport::readText(wchan).find("pipe_write") != std::string::npos)
                return true;
            poll(nullptr, 0, 50);
        }
        return false;
    }

    // Sends the signal and returns how long the program took to end, or
    // nothing if it had not ended after `seconds`.
    std::optional<std::chrono::milliseconds> timeToStop(int signal, int seconds)
    {
        const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        if (ended < 0)
            return std::nullopt;
        const auto start = std::chrono::steady_clock::now();
        kill(pid_, signal);
        pollfd exit{ended, POLLIN, 0};
        const bool exited = poll(&exit, 1, seconds * 1000) == 1;
        const auto took = std::chrono::steady_clock::now() - start;
        close(ended);
        if (!exited)
            return std::nullopt;
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return std::chrono::duration_cast<std::chrono::milliseconds>(took);
    }

    bool started() const { return pid_ > 0 && out_ >= 0; }
    std::vector<std::string> lines;

private:
    std::vector<std::string> extra_;
    std::vector<std::string> environment_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

}  // namespace

TEST(Readout, PrintsEveryCallbackUntilInterrupted)
{
    for (int signal : {SIGINT, SIGTERM}) {
        RunningReadout readout;
        ASSERT_TRUE(readout.started());
        ASSERT_TRUE(readout.readUntil("location ", 20));
        EXPECT_EQ(readout.stop(signal), 0);

        const std::regex accuracy(R"(accuracy -?\d+\.\d{2})");
        const std::regex location(R"(location -?\d+\.\d{6} -?\d+\.\d{6} alt -?\d+\.\d{2} speed -?\d+\.\d{2} )"
                                  R"(course -?\d+\.\d{2} acc \d+\.\d{2})");
        const std::regex compass(R"(compass magnetic \d+\.\d{2} true \d+\.\d{2} field \d+\.\d{2})");
        int kinds[3] = {};
        ASSERT_FALSE(readout.lines.empty());
        EXPECT_EQ(readout.lines.front(), "demo, demo compass");  // stand-ins say so first
        readout.lines.erase(readout.lines.begin());
        for (const std::string& line : readout.lines) {
            const bool known =
                std::regex_match(line, accuracy) || std::regex_match(line, location) || std::regex_match(line, compass);
            EXPECT_TRUE(known) << line;
            ++kinds[line[0] == 'a' ? 0 : line[0] == 'l' ? 1 : 2];
        }
        EXPECT_GE(kinds[0], 2);  // the first fix only shows its accuracy
        EXPECT_EQ(kinds[1], 1);
        EXPECT_GE(kinds[2], 10);
    }
}

// Output that nobody reads leaves the program blocked in a write; a stop
// signal must end it all the same, within a second.
TEST(Readout, StopsOnASignalWhileItsOutputIsNotRead)
{
    constexpr int kPipeBytes = 4096;
    RunningReadout readout(kPipeBytes);
    ASSERT_TRUE(readout.started());
    ASSERT_TRUE(readout.waitUntilBlockedWriting(60));
    const std::optional<std::chrono::milliseconds> took = readout.timeToStop(SIGTERM, 10);
    ASSERT_TRUE(took);
    EXPECT_LT(took->count(), 1000);
}

// A fake sysfs tree's magnetometer, turned while the program reads it:
// its compass lines turn with it.
TEST(Readout, CompassLinesFollowTheMagnetometer)
{
    testsupport::TemporaryDirectory folder("readout-compass");
    testsupport::FakeCompassTree tree(folder.path() / "iio", {21900, 1200, 43000});
    tree.hold({40, 0, 0});
    RunningReadout readout(0, {"--heading", "iio", "--sysfs-root", (folder.path() / "iio").string()},
                           {"XDG_CONFIG_HOME=" + (folder.path() / "config").string()});
    ASSERT_TRUE(readout.started());
    const std::regex compass(R"(compass magnetic (\d+\.\d{2}) true \d+\.\d{2} field (\d+\.\d{2}))");
    const auto pointsAt = [&](double heading) {
        return [&, heading](const std::string& line) {
            std::smatch m;
            return std::regex_match(line, m, compass) &&
                   testsupport::angleBetween(std::stod(m[1].str()), heading) < 1 &&
                   std::abs(std::stod(m[2].str()) - tree.fieldStrength()) < 0.5;
        };
    };
    EXPECT_TRUE(readout.readUntil(pointsAt(40), 20));
    tree.hold({220, 30, -20});
    EXPECT_TRUE(readout.readUntil(pointsAt(220), 20));
    tree.hold({300, 0, 0});
    EXPECT_TRUE(readout.readUntil(pointsAt(300), 20));
    EXPECT_EQ(readout.stop(SIGTERM), 0);
}

// By default a daemon that answers is chosen over the demo walk it replaces.
TEST(Readout, TakesTheDaemonThatAnswersOverTheDemo)
{
    if (!testsupport::onPath("gpsfake") || !testsupport::onPath("gpsd"))
        GTEST_SKIP() << "gpsd and gpsfake are not installed (Debian packages gpsd, gpsd-clients)";
    const std::string port = unusedLoopbackPort();
    testsupport::GpsFake gpsfake(testsupport::fixturePath("nmea", "haicom-305N.log"), port);
    ASSERT_TRUE(gpsfake.listens());
    RunningReadout readout(0, {"--location", "auto://127.0.0.1:" + port});
    ASSERT_TRUE(readout.started());
    ASSERT_TRUE(readout.readUntil("gpsd 127.0.0.1:" + port, 20));
    EXPECT_EQ(readout.lines.front(), "demo") << "standing in for the daemon, the walk has no compass";
    EXPECT_EQ(std::count_if(readout.lines.begin(), readout.lines.end(),
                            [](const std::string& line) { return line.rfind("compass magnetic", 0) == 0; }),
              0);
}

// As on a phone: GeoClue on the system bus, here the test's own, knows the
// program by its desktop file's name.
TEST(Readout, ForcedGeoClueGivesItsFixes)
{
    const auto app = testsupport::makeCoreApplication();
    testsupport::PrivateBus bus;
    if (!bus.start())
        GTEST_SKIP() << "no dbus-daemon";
    testsupport::FakeGeoClue geoclue(bus.address());
    ASSERT_TRUE(geoclue.serve());
    RunningReadout readout(0, {"--location", "geoclue"}, {"DBUS_SYSTEM_BUS_ADDRESS=" + bus.address().toStdString()});
    ASSERT_TRUE(readout.started());
    ASSERT_TRUE(geoclue.waitUntilStarted());
    EXPECT_EQ(geoclue.clientProperty("DesktopId").toString(), FIELDCOMPASS_APP_ID);
    // The first fix after the start only clears the provider's failure state.
    for (quint64 second : {1, 2})
        geoclue.locate(testsupport::FakeGeoClue::location(46.5, 7.25, 9, 1840, 1.5, 90, second));
    ASSERT_TRUE(readout.readUntil("location 46.500000 7.250000", 20));
    EXPECT_EQ(readout.lines.front(), "GeoClue");
}

// Forced, made-up headings are named first, whatever gives the position.
TEST(Readout, AForcedDemoCompassIsNamedOnTheFirstLine)
{
    const std::string nobody = unusedLoopbackPort();
    RunningReadout readout(0, {"--location", "gpsd://127.0.0.1:" + nobody, "--heading", "demo"});
    ASSERT_TRUE(readout.started());
    ASSERT_TRUE(readout.readUntil("compass magnetic", 20));
    EXPECT_EQ(readout.lines.front(), "gpsd 127.0.0.1:" + nobody + ", demo compass");
    EXPECT_EQ(readout.stop(SIGTERM), 0);
}
