/*
 * Builds the app's services from a command line and a services file and checks which weather
 * service they pick and what reaches the server. A test writes the file with servicesFile() if it
 * needs one, then calls start(), which reads it, and then refresh(), which sends one request and
 * waits for the answer. The loopback server keeps the requests it received for the whole test, so
 * counts carry over from one start() to the next. Between two starts the tests reset the app, so
 * that two sets of services never live at once.
 */
#include "app/AppServices.h"
#include "platform/ManualRunLoop.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TemporaryHome.h"
#include "weather/WeatherBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Backend = WeatherServiceConfig::Backend;

// The app's services as the program builds them from its command line and
// the user's services file, in a temporary home, with a loopback server
// answering a forecast in the service's own default units.
class WeatherByDefaultTest : public ::testing::Test {
protected:
    WeatherByDefaultTest()
    {
        server.answer(
            200, testsupport::readText(testsupport::fixturePath("openmeteo", "forecast-zurich-summer-metric.json")),
            "application/json");
    }

    // Must come before start(), which reads the settings once. Calling it again replaces the file,
    // and the folders may already exist.
    void servicesFile(const std::string& text, fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write)
    {
        const fs::path file = serviceSettingsFile(home.path() / ".config");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
        fs::permissions(file, permissions);
    }

    void start(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.end(), {"--location", "demo", "--data-dir", testsupport::shippedDataDirectory()});
        const CommandLine line = parseCommandLine(arguments);
        // A failed ASSERT leaves only this helper, not the test that called it, and app then stays
        // as it was.
        ASSERT_FALSE(line.error);
        app = std::make_unique<AppServices>(line, serviceSettingsFor(line), loop);
    }

    // One refresh's answer for a position in Zurich.
    WeatherBackend::Answer refresh()
    {
        const auto backend = app->hubParts().weatherBackends();
        std::atomic<bool> done = false;
        WeatherBackend::Answer answer;
        // The callback fills the answer before it sets the flag, so the wait below cannot end on a
        // half-written answer. Both are captured by reference, which holds because refresh() stays
        // here while it waits.
        backend->request(47.37689f, 8.54169f, [&](WeatherBackend::Answer given) {
            answer = std::move(given);
            done = true;
        });
        EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, std::chrono::seconds(10)));
        return answer;
    }

    testsupport::TemporaryHome home{"weather-default"};
    testsupport::LoopbackHttpServer server;
    platform::ManualRunLoop loop;
    // Declared last and so destroyed first, while the loop, the server and the home it was built
    // on still exist.
    std::unique_ptr<AppServices> app;
};

}  // namespace

TEST_F(WeatherByDefaultTest, WithoutAServicesFileTheWeatherIsOpenMeteos)
{
    start({});
    // Only the configuration is looked at, without a refresh, because this endpoint is the public
    // service.
    EXPECT_EQ(app->weather().backend, Backend::OpenMeteo);
    EXPECT_EQ(app->weather().endpointBase, "https://api.open-meteo.com");
    app.reset();

    start({"--weather", server.baseUrl()});
    const WeatherBackend::Answer answer = refresh();
    ASSERT_TRUE(answer.record) << answer.error;
    EXPECT_FALSE(answer.record->isEmpty());
    // The server answers in Celsius and the record holds Fahrenheit: 77 is 25 * 1.8 + 32, and 72
    // is about 22 degrees Celsius.
    EXPECT_EQ(answer.record->conditionTemp(), "72");
    EXPECT_EQ(answer.record->forecastHigh(), "77");
    EXPECT_EQ(answer.record->locationCity().value_or("").rfind("Zürich", 0), 0u) << "from the shipped place list";
    ASSERT_EQ(server.received().size(), 1u);
    // The position goes out rounded to two decimals: 47.37689 becomes 47.38 and 8.54169 becomes
    // 8.54.
    EXPECT_EQ(server.received()[0].target.rfind("/v1/forecast?latitude=47.38&longitude=8.54&", 0), 0u)
        << server.received()[0].target;
    EXPECT_EQ(server.received()[0].target.find("apikey"), std::string::npos);
}

TEST_F(WeatherByDefaultTest, TheQueryServiceOnlyWhereItsSettingsSaySo)
{
    // An endpoint alone, for weather or for the geocoder, does not select Yahoo; a backend name or
    // an environment host does, from the file or from the arguments. No request is sent in these
    // cases.
    const struct {
        const char* file;
        std::vector<std::string> arguments;
        Backend backend;
    } cases[] = {
        {R"({"weather": {"endpoint": "http://127.0.0.1:1"}})", {}, Backend::OpenMeteo},
        {R"({"geocoder": {"url": "http://127.0.0.1:1"}})", {}, Backend::OpenMeteo},
        {R"({"weather": {"backend": "yahoo", "endpoint": "http://127.0.0.1:1"}})", {}, Backend::Yahoo},
        {R"({"weather": {"environmentHost": "store.test"}})", {}, Backend::Yahoo},
        {"{}", {"--weather", "http://127.0.0.1:1", "--weather-env", "store.test"}, Backend::Yahoo},
        {R"({"weather": {"backend": "dark-sky"}})", {}, Backend::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        servicesFile(c.file);
        start(c.arguments);
        EXPECT_EQ(app->weather().backend, c.backend);
        app.reset();
    }
}

// The hubs' back-end is the one the settings name.
TEST_F(WeatherByDefaultTest, TheHubsAskTheServiceTheSettingsName)
{
    servicesFile(R"({"weather": {"backend": "yahoo", "endpoint": ")" + server.baseUrl() + R"("}})");
    start({});
    // The answer is not looked at: the server still replies with the Open-Meteo forecast, and what
    // counts is the path that was asked for.
    refresh();
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].target.rfind("/v1/public/yql?q=", 0), 0u) << server.received()[0].target;
    app.reset();

    servicesFile(R"({"weather": {"backend": "dark-sky", "endpoint": ")" + server.baseUrl() + R"("}})");
    start({});
    // The callback still comes when no service is chosen, carrying an error in place of a record,
    // so a caller is not left waiting.
    const WeatherBackend::Answer none = refresh();
    EXPECT_FALSE(none.record);
    EXPECT_EQ(none.error, "no weather service configured");
    EXPECT_EQ(app->hubParts().weatherBackends()->attribution(), "");
    // Still the one request from the first half: the endpoint named beside the unknown back-end
    // was not contacted.
    EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(WeatherByDefaultTest, TheApiKeyFromAPrivateFileReachesTheServerAndNoLogLine)
{
    // Lives through all three starts, so the check at the end covers every line logged by any of
    // them.
    testsupport::LogCapture log;
    servicesFile(R"({"weather": {"endpoint": ")" + server.baseUrl() + R"(", "apiKey": "Ab-9_x.Z"}})");
    start({});
    EXPECT_TRUE(refresh().record);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_TRUE(server.received()[0].target.ends_with("&apikey=Ab-9_x.Z")) << server.received()[0].target;
    app.reset();

    // Without an endpoint named, a key chooses the customers' one.
    servicesFile(R"({"weather": {"apiKey": "Ab-9_x.Z"}})");
    start({});
    EXPECT_EQ(app->weather().endpointBase, "https://customer-api.open-meteo.com");
    app.reset();

    // A file others can read keeps its key to itself: the free API, no key sent.
    servicesFile(R"({"weather": {"endpoint": ")" + server.baseUrl() + R"(", "apiKey": "Ab-9_x.Z"}})",
                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    start({});
    EXPECT_TRUE(refresh().record);
    // The start in between sent nothing, so this refresh is the second request. It went to the
    // same endpoint, now without the key.
    ASSERT_EQ(server.received().size(), 2u);
    EXPECT_EQ(server.received()[1].target.find("apikey"), std::string::npos);
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("Ab-9_x.Z"), std::string::npos) << line;
}
