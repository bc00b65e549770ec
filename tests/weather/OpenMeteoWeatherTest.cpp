/*
 * Runs the weather client with the Open-Meteo back end against an HTTP server on the loopback
 * interface. A refresh starts with a location fix, goes through a geocoder that answers on the
 * main loop, then to a fetch on a worker, and ends in a call to the delegate, for which the test
 * waits. The tests then look at what was delivered, what the server received and what was logged.
 * The fixture owns the parts, and a test changes the place, the server's answer or the services
 * before its next refresh. What the worker touches is guarded by mutexes.
 */
#include "platform/http/HttpClient.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestServices.h"
#include "weather/HKYahooWeather.h"
#include "weather/NoWeatherBackend.h"
#include "weather/OpenMeteoWeatherBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>

using namespace std::chrono_literals;

namespace {

std::string answer(const std::string& name)
{
    return testsupport::readText(testsupport::fixturePath("openmeteo", name));
}

// Answers each lookup on the main loop with the placemark the test set,
// or with an error when it set none.
class PostingGeocoder : public platform::ReverseGeocoder {
public:
    // Keeps a reference to the test's place, not a copy, so a test can reset it after the client
    // is built. The place has to outlive the geocoder.
    PostingGeocoder(platform::RunLoop& loop, const std::optional<platform::Placemark>& place)
        : loop_(loop), place_(place)
    {
    }
    // The position is ignored. The answer is posted rather than given inside this call, and the
    // place is copied into the task, so a later change by the test does not reach an answer
    // already on its way.
    void reverseGeocodeLocation(double, double, Completion completion) override
    {
        loop_.post([place = place_, completion] {
            if (place)
                completion({*place}, std::nullopt);
            else
                completion({}, platform::GeocodeError{platform::kGeocodeErrorNetwork, "offline"});
        });
    }
    bool isGeocoding() const override { return false; }

private:
    platform::RunLoop& loop_;
    const std::optional<platform::Placemark>& place_;
};

// Collects the delegate's calls. The list is written on a worker and read by the test, hence the
// mutex; taken_ is used by the test's thread alone and needs none.
class Heard : public HKYahooManagerDelegate {
public:
    void weatherUpdated(std::shared_ptr<const HKWeatherObject> weather) override
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(weather));
    }
    // The next call's record, in the order the calls came; none when it was
    // none or nothing came. A call may come before the test asks for it.
    std::shared_ptr<const HKWeatherObject> next(platform::ManualRunLoop& loop)
    {
        // Counts the call as taken whether or not it comes. With two calls taken, wanted is 2 and
        // the loop runs until a third has been recorded.
        const std::size_t wanted = taken_++;
        // The geocoder's answer comes on the main loop, the weather's then on
        // a worker: the loop runs until the call has come.
        EXPECT_TRUE(loop.runUntil([&] { return count() > wanted; }, 10s));
        std::lock_guard lock(mutex_);
        // A call that brought no record and a call that never came both give null; only the
        // expectation above tells them apart, by failing in the second case.
        return calls_.size() > wanted ? calls_[wanted] : nullptr;
    }

private:
    // Takes the mutex itself, so next() must not hold it while the loop runs: std::mutex is not
    // recursive.
    std::size_t count()
    {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }

    std::size_t taken_ = 0;
    std::mutex mutex_;
    std::vector<std::shared_ptr<const HKWeatherObject>> calls_;
};

class OpenMeteoWeatherTest : public ::testing::Test {
protected:
    OpenMeteoWeatherTest()
    {
        place.emplace();
        place->locality = "Zürich";
        place->administrativeArea = "Zurich";
        place->country = "Switzerland";
        services.reverseGeocoders = [this] { return std::make_unique<PostingGeocoder>(loop, place); };
        // The lock covers only the copy of the request and is released before the fetch, which may
        // take until its timeout.
        services.http = [this](const platform::HttpRequest& request) {
            {
                std::lock_guard lock(sentMutex);
                sent = request;
            }
            return platform::HttpClient::get(request);
        };
        server.answer(200, answer("forecast-zurich-summer.json"), "application/json");
        WeatherServiceConfig config;
        config.backend = WeatherServiceConfig::Backend::OpenMeteo;
        config.endpointBase = server.baseUrl();
        // The two limits differ, so that a mix-up between them on the way to the request would
        // show.
        config.connectTimeout = 1500ms;
        config.requestTimeout = 200ms;
        client =
            std::make_unique<HKYahooWeather>(services, std::make_unique<OpenMeteoWeatherBackend>(services, config));
        client->setDelegate(&heard);
    }

    // One whole round: ask, deliver a fix to the newest location source, and wait for the
    // delegate's call. Gives null when the refresh brought no record.
    std::shared_ptr<const HKWeatherObject> refresh()
    {
        client->refreshInfo();
        platform::LocationFix fix;
        fix.latitude = 47.3769;
        fix.longitude = 8.5417;
        EXPECT_TRUE(test.sources.back()->deliverFix(fix));
        return heard.next(loop);
    }

    // The order of the members matters: services and loop refer into test, so test is declared
    // before them, and client comes last so that it is destroyed first, while the delegate and the
    // services it uses still exist.
    testsupport::LoopbackHttpServer server;
    testsupport::TestServices test;
    platform::Services& services = test.services;
    platform::ManualRunLoop& loop = test.loop;
    testsupport::LogCapture log;
    std::optional<platform::Placemark> place;
    std::mutex sentMutex;
    std::optional<platform::HttpRequest> sent;
    Heard heard;
    std::unique_ptr<HKYahooWeather> client;
};

}  // namespace

TEST_F(OpenMeteoWeatherTest, AReportNamesThePlaceTheGeocoderFound)
{
    const auto weather = refresh();
    ASSERT_TRUE(weather);
    EXPECT_EQ(weather->locationCity(), "Zürich");
    EXPECT_EQ(weather->locationCountry(), "Switzerland");
    EXPECT_EQ(weather->conditionTemp(), "72");
    // Compares pointers: the client must keep the very record it handed to the delegate, not an
    // equal one.
    EXPECT_EQ(client->getWeather(), weather);
    EXPECT_EQ(client->attribution(), "Weather data by Open-Meteo.com");
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].target.rfind("/v1/forecast?latitude=47.38&longitude=8.54&current=", 0), 0u);

    // The fetch writes this on another thread, so the lock is needed for reading it too.
    std::lock_guard lock(sentMutex);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->connectTimeout, 1500ms);
    EXPECT_EQ(sent->totalTimeout, 200ms);
    EXPECT_EQ(sent->maxBodyBytes, 1024u * 1024u);
}

TEST_F(OpenMeteoWeatherTest, WithoutAPlaceNameThePositionNamesTheReport)
{
    // The geocoder now answers with an error. The report must come all the same, with the rounded
    // position in place of the city.
    place.reset();
    const auto weather = refresh();
    ASSERT_TRUE(weather);
    EXPECT_EQ(weather->locationCity(), "47.38, 8.54");
}

TEST_F(OpenMeteoWeatherTest, BadAnswersKeepTheLastReportAndSayWhyInOneLine)
{
    const auto good = refresh();
    ASSERT_TRUE(good);
    struct Case {
        int status;
        std::string body;
        bool record;  // an empty one
        std::string logged;
    };
    // The oversized body is well-formed JSON, 9 bytes above the limit of 1024 * 1024, so its size
    // alone can be the reason. The row that yields a record stands last, because the rows before
    // it expect getWeather() to be still the first report.
    const Case cases[] = {
        {400, answer("forecast-error.json"), false, "error getWeather: the service refused the request: Latitude"},
        {502, "<html><body>Bad Gateway</body></html>", false, "error getWeather: answer is not a JSON object"},
        {200, answer("forecast-zurich-summer.json").substr(0, 300), false,
         "error getWeather: answer is not a JSON object"},
        {200, "{\"x\": \"" + std::string(1024 * 1024, 'x') + "\"}", false, "error getWeather: answer body larger than"},
        {200, answer("forecast-bad-fields.json"), true,
         "weather answer: missing, not a number, out of range or in an unknown unit: current.temperature_2m,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        server.answer(c.status, c.body, "application/json");
        const std::size_t linesBefore = log.lines().size();
        const auto weather = refresh();
        EXPECT_EQ(bool(weather), c.record);
        if (weather)
            EXPECT_TRUE(weather->isEmpty());
        else
            EXPECT_EQ(client->getWeather(), good);
        const auto lines = log.lines();
        // "Location didUpdateToLocation", then the reason.
        ASSERT_EQ(lines.size(), linesBefore + 2);
        EXPECT_EQ(lines.back().rfind(c.logged, 0), 0u) << lines.back();
    }
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
}

TEST_F(OpenMeteoWeatherTest, AnUnknownBackEndIsNoServiceAtAll)
{
    HKYahooWeather unconfigured(services, std::make_unique<NoWeatherBackend>(services));
    // A delegate of its own, so that its count of calls is separate from the fixture's. It is
    // still called, with no record: next() fails when nothing comes.
    Heard silent;
    unconfigured.setDelegate(&silent);
    unconfigured.refreshInfo();
    ASSERT_TRUE(test.sources.back()->deliverFix(platform::LocationFix{}));
    EXPECT_FALSE(silent.next(loop));
    EXPECT_EQ(log.lines().back(), "error getWeather: no weather service configured");
    EXPECT_EQ(unconfigured.attribution(), "");
    EXPECT_TRUE(server.received().empty());
}

TEST_F(OpenMeteoWeatherTest, TheApiKeyGoesInTheRequestAndInNoLogLine)
{
    WeatherServiceConfig customer;
    customer.backend = WeatherServiceConfig::Backend::OpenMeteo;
    customer.endpointBase = server.baseUrl();
    customer.apiKey = "s3cret-Key_1";
    // Replaces the fixture's client, so refresh() now works through this one; the delegate has to
    // be set again on the new client.
    client = std::make_unique<HKYahooWeather>(services, std::make_unique<OpenMeteoWeatherBackend>(services, customer));
    client->setDelegate(&heard);
    ASSERT_TRUE(refresh());
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_TRUE(server.received()[0].target.ends_with("&apikey=s3cret-Key_1")) << server.received()[0].target;

    // Refused answers that quote the key, and a server that is not there.
    server.answer(400, R"({"error": true, "reason": "API key s3cret-Key_1 is not valid"})", "application/json");
    EXPECT_FALSE(refresh());
    // The service's reason is still logged, with the key replaced by a placeholder.
    EXPECT_NE(log.lines().back().find("API key (key) is not valid"), std::string::npos) << log.lines().back();
    customer.endpointBase = "http://127.0.0.1:" + std::to_string(testsupport::LoopbackHttpServer::closedPort());
    client = std::make_unique<HKYahooWeather>(services, std::make_unique<OpenMeteoWeatherBackend>(services, customer));
    client->setDelegate(&heard);
    EXPECT_FALSE(refresh());
    // Only the first part of the key is searched for, so a key cut short in a line is found as
    // well.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(OpenMeteoWeatherTest, OfflineRefreshesSendNothingAndSaySoOnce)
{
    platform::NetworkSwitch network(false);
    services.network = &network;
    // Set after the fixture built its client, so the test needs the client to look into services
    // when it fetches, not to hold copies from its construction.
    services.http = platform::switchedFetch(network, services.http);
    const std::string offline = "weather: the network is switched off; no weather until it is on";
    // The delegate is called without a record for these refreshes too, or refresh() would fail
    // while waiting.
    for (int hour = 0; hour < 3; ++hour)
        EXPECT_FALSE(refresh());
    EXPECT_FALSE(client->loadingWeather());
    EXPECT_TRUE(server.received().empty());
    std::vector<std::string> said;  // besides the fixes
    for (const auto& line : log.lines())
        if (line != "Location didUpdateToLocation")
            said.push_back(line);
    EXPECT_EQ(said, std::vector<std::string>{offline});

    network.setEnabled(true);
    EXPECT_TRUE(refresh());
    // One request in all: the refreshes made while offline were not saved up and sent later.
    EXPECT_EQ(server.received().size(), 1u);
    // Off again later: said again, once.
    network.setEnabled(false);
    EXPECT_FALSE(refresh());
    EXPECT_FALSE(refresh());
    const auto lines = log.lines();
    // One line for each time the network went off, not for each of the five refreshes: being on in
    // between makes the notice due again.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), offline), 2);
}
