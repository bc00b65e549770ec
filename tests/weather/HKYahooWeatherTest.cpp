/*
 * Drives HKYahooWeather from a location fix to the delegate call, using scripted fixes, a run loop
 * advanced by hand and a loopback HTTP server. A refresh starts the location source, the delivered
 * fix makes the client send a query through YahooWeatherBackend, and the answer or failure reaches
 * RecordingDelegate on a worker thread. Tests must therefore wait for the delegate before they
 * read results, and swap the shared fetch function only while no request runs. The closing test
 * uses a real run loop to check that the client can be destroyed while its delegate is blocked.
 */
#include "platform/HeadlessRunLoop.h"
#include "platform/http/HttpClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestServices.h"
#include "tests/weather/WeatherFixtures.h"
#include "weather/HKYahooWeather.h"
#include "weather/YahooWeatherBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using weathertest::fixture;

namespace {

// The query is compared as it goes over the wire: spaces appear as %20 and quotes as %22, while
// the asterisk, parentheses and commas stay unescaped. The position goes between this part, which
// ends in an opening quote, and kQueryEnd, which begins with the closing one.
const std::string kQueryStart =
    "/v1/public/yql?q=select%20*%20from%20weather.forecast%20where%20woeid%20in%20(SELECT%20woeid%20FROM%20geo."
    "places%20WHERE%20text=%22";
const std::string kQueryEnd = "%22)&format=XML&env=store%3A%2F%2Fdatatables.org%2Falltableswithkeys&callback=";
// Built from the two strings above, which must stay defined before it: globals in one source file
// are initialized in the order they are written.
const std::string kGlasgowTarget = kQueryStart + "(55.854099,-4.264800)" + kQueryEnd;

// The fixture's clock stands at this value until a test moves it, so update times can be compared
// exactly.
const auto kFirstAnswerTime = std::chrono::system_clock::time_point(std::chrono::seconds(1478556000));

platform::LocationFix fixAt(double latitude, double longitude)
{
    platform::LocationFix fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.horizontalAccuracy = 1000;  // taken whatever its accuracy
    return fix;
}

// Collects what the client delivers, which it does on a worker thread.
class RecordingDelegate : public HKYahooManagerDelegate {
public:
    // Keeps a reference to the loop, so the loop must outlive the delegate.
    explicit RecordingDelegate(const platform::RunLoop& loop) : loop_(loop) {}

    struct Call {
        // Null when the request failed; an answer without weather data arrives as a record whose
        // isEmpty() is true.
        std::shared_ptr<const HKWeatherObject> weather;
        std::thread::id thread;
        bool onMainThread = false;
    };

    void weatherUpdated(std::shared_ptr<const HKWeatherObject> weather) override
    {
        std::lock_guard lock(mutex_);
        // Thread id and main-thread flag are taken here, on the calling thread, because the test
        // reads them later from its own.
        calls_.push_back({std::move(weather), std::this_thread::get_id(), loop_.isMainThread()});
        arrived_.notify_all();
    }

    // The count is the total since the delegate was made, not the number of new calls. Returns
    // false if that total is not reached within ten seconds, so a lost answer fails the test
    // instead of hanging it.
    bool waitForCalls(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, 10s, [&] { return calls_.size() >= count; });
    }

    // Returns a copy made under the lock, so a test can index into it while a worker adds further
    // calls.
    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    const platform::RunLoop& loop_;
    // Guards calls_; mutable so that the const calls() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Call> calls_;
};

// Sets the endpoint, environment host and key and leaves the timeouts at their defaults. Host and
// key are recognizable texts that a later test searches the log for.
WeatherServiceConfig configFor(const std::string& endpoint)
{
    WeatherServiceConfig config;
    config.endpointBase = endpoint;
    config.tableEnvironmentHost = "datatables.org";
    config.consumerKey = "dj0yJmk9-test-consumer-key";
    return config;
}

std::unique_ptr<WeatherBackend> queryService(const platform::Services& services, const WeatherServiceConfig& config)
{
    return std::make_unique<YahooWeatherBackend>(services, config);
}

// Counts lines equal to the whole text, not lines that merely contain it.
std::size_t count(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

class HKYahooWeatherTest : public ::testing::Test {
protected:
    HKYahooWeatherTest()
    {
        // Clock and fetch are installed before the client is built from these services. Both
        // lambdas look up the member at call time, so a test can change the time or the transport
        // after the client exists.
        services.wallClock = [this] { return wallTime.load(); };
        // Swapped by a test only while no request runs.
        services.http = [this](const platform::HttpRequest& request) { return fetch(request); };
        server.answer(200, fixture("yql-weather-glasgow-gb-metric.xml"));
        client = std::make_unique<HKYahooWeather>(services, queryService(services, configFor(server.baseUrl())));
        // The client has just obtained its location source, so it is the newest in the list. A
        // test that builds a second client finds that client's source in the same way.
        source = test.sources.back();
        client->setDelegate(&delegate);
    }

    // A forced refresh whose fix arrives at once; waits for the answer.
    RecordingDelegate::Call refresh(HKYahooWeather& weather, platform::ScriptedLocationSource& from,
                                    RecordingDelegate& to, double latitude, double longitude)
    {
        // Remembers how many calls came earlier, so the answer to this refresh is the one at index
        // before: with two calls on record it is calls[2]. This holds as long as no earlier
        // request is still unanswered.
        const std::size_t before = to.calls().size();
        weather.refreshInfo();
        EXPECT_TRUE(from.deliverFix(fixAt(latitude, longitude)));
        EXPECT_TRUE(to.waitForCalls(before + 1));
        const auto calls = to.calls();
        // After a timeout there is no such entry, so an empty Call is returned; the wait above has
        // already marked the test as failed.
        return calls.size() > before ? calls[before] : RecordingDelegate::Call{};
    }
    RecordingDelegate::Call refreshAt(double latitude, double longitude)
    {
        return refresh(*client, *source, delegate, latitude, longitude);
    }

    // Members are destroyed in reverse order, so the server outlives the client and anything the
    // client may still be sending to it.
    testsupport::LoopbackHttpServer server;
    // Atomic because the test thread may move the clock while workers exist that can read it.
    std::atomic<std::chrono::system_clock::time_point> wallTime{kFirstAnswerTime};
    // The real HTTP client by default, so requests travel over the loopback connection unless a
    // test replaces this.
    platform::HttpFetch fetch = platform::HttpClient::get;
    testsupport::TestServices test;
    // This reference and the next point into test, so they have to be declared after it.
    platform::Services& services = test.services;
    platform::ManualRunLoop& loop = test.loop;
    testsupport::LogCapture log;
    RecordingDelegate delegate{loop};
    // Not owned here; it is used while the client that obtained it is alive.
    platform::ScriptedLocationSource* source = nullptr;
    // Declared last and so destroyed first, while the delegate, log, services and server it uses
    // still exist.
    std::unique_ptr<HKYahooWeather> client;
};

}  // namespace

TEST_F(HKYahooWeatherTest, InitTakesItsOwnLocationSourceAndStartsNothing)
{
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->delegate(), client.get());
    EXPECT_EQ(source->desiredAccuracy, platform::LocationAccuracy::Best);
    EXPECT_EQ(source->distanceFilter, platform::kDistanceFilterNone);
    // Construction sets up the source but does not start it; no timer, record or update date
    // exists until a refresh is asked for.
    EXPECT_EQ(source->locationStarts, 0);
    EXPECT_FALSE(client->timer());
    EXPECT_FALSE(client->getWeather());
    EXPECT_FALSE(client->lastUpdatedDate());
    EXPECT_FALSE(client->loadingWeather());
}

TEST_F(HKYahooWeatherTest, QueryCarriesTheSinglePrecisionPositionEscaped)
{
    struct Case {
        double latitude, longitude;
        const char* position;
    };
    // Values are written with six decimals, so -4.2648 becomes -4.264800. The last row holds the
    // ends of the latitude and longitude ranges.
    const Case cases[] = {
        {55.854099, -4.2648, "(55.854099,-4.264800)"},
        // Narrowed to single precision first: double would print 47.384271 and 151.209296.
        {47.38427123456, 151.2092955, "(47.384270,151.209290)"},
        // A fraction of a millionth below zero keeps its sign.
        {0.0, -0.0000001, "(0.000000,-0.000000)"},
        {-90.0, 180.0, "(-90.000000,180.000000)"},
    };
    for (const Case& c : cases) {
        refreshAt(c.latitude, c.longitude);
        const auto received = server.received();
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back().method, "GET");
        EXPECT_EQ(received.back().target, kQueryStart + c.position + kQueryEnd);
        EXPECT_EQ(received.back().body, "");
        // The client keeps the position in double precision; narrowing affects the query text
        // alone. In the second row coordinate() still gives 47.38427123456 although 47.384270 was
        // sent.
        EXPECT_EQ(client->coordinate().latitude, c.latitude);
        EXPECT_EQ(client->coordinate().longitude, c.longitude);
    }
    // One request per position: nothing was repeated and no extra query went out.
    EXPECT_EQ(server.received().size(), std::size(cases));
}

TEST_F(HKYahooWeatherTest, EachRecordedAnswerReachesTheDelegateOffTheMainThread)
{
    struct Case {
        const char* file;
        const char* city;
        const char* temperature;
        bool empty;
    };
    const Case cases[] = {
        {"yql-weather-glasgow-gb-metric.xml", "Glasgow", "3", false},
        {"yql-weather-changsha-cn-metric.xml", "Changsha", "16", false},
        {"yql-weather-zurich-ch-imperial.xml", "Zurich", "72", false},
        {"yql-empty-results.xml", "", "", true},
    };
    for (const Case& c : cases) {
        server.answer(200, fixture(c.file));
        const auto call = refreshAt(55.854099, -4.2648);
        // Even the answer without results delivers a record, an empty one; a null pointer is kept
        // for failures.
        ASSERT_TRUE(call.weather) << c.file;
        EXPECT_EQ(call.weather->locationCity(), c.city);
        EXPECT_EQ(call.weather->conditionTemp(), c.temperature);
        EXPECT_EQ(call.weather->isEmpty(), c.empty);
        EXPECT_FALSE(call.onMainThread);
        EXPECT_NE(call.thread, std::this_thread::get_id());
        // Compares pointers: the client holds the very record it handed over. These checks run as
        // soon as the delegate has noted the call, so the record, the date and the loading flag
        // must be settled before the client calls the delegate.
        EXPECT_EQ(client->getWeather(), call.weather);
        EXPECT_EQ(client->lastUpdatedDate(), kFirstAnswerTime);
        EXPECT_FALSE(client->loadingWeather());
    }
    EXPECT_EQ(count(log.lines(), "Location didUpdateToLocation"), std::size(cases));
    // The capture spans all four answers, and the three with weather add no such line; the nine
    // come from the answer without results.
    EXPECT_EQ(count(log.lines(), "Error 'takeWOEID:longitude:yahooAPIKey:' aParentXMLElement = null"), 9u);
}

TEST_F(HKYahooWeatherTest, ServiceErrorDocumentReplacesTheRecordWithAnEmptyOne)
{
    const auto first = refreshAt(55.854099, -4.2648);
    ASSERT_TRUE(first.weather);
    // The status does not decide by itself: this body is well-formed XML, so it is read like an
    // answer even with HTTP 400. It has no results element, so the record stays empty and replaces
    // the Glasgow one.
    server.answer(400, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<error xmlns:yahoo=\"http://www.yahooapis.com/v1/base.rng\" yahoo:lang=\"en-US\">"
                       "<description>Query syntax error(s) [line 1:7 expecting fields_or_star]</description></error>");
    const auto second = refreshAt(55.854099, -4.2648);
    ASSERT_TRUE(second.weather);
    EXPECT_TRUE(second.weather->isEmpty());
    EXPECT_EQ(client->getWeather(), second.weather);
    // Ten lookups find no parent in the error document; the Glasgow answer before it logged none.
    EXPECT_EQ(count(log.lines(), "Error 'takeWOEID:longitude:yahooAPIKey:' aParentXMLElement = null"), 10u);
}

TEST_F(HKYahooWeatherTest, FailedAnswersKeepTheLatestRecord)
{
    const auto first = refreshAt(55.854099, -4.2648);
    ASSERT_TRUE(first.weather);
    // Moving the clock two hours on makes a wrongly renewed update date visible, since it would no
    // longer equal kFirstAnswerTime.
    const auto later = kFirstAnswerTime + 2h;
    wallTime = later;

    const std::string glasgow = fixture("yql-weather-glasgow-gb-metric.xml");
    struct Case {
        const char* name;
        // Prepares the failure by replacing either the fetch function or the server's answer.
        std::function<void()> arrange;
        // Start of the message expected after "error getWeather: "; what follows, such as the XML
        // parser's own words, is not compared.
        std::string error;
    };
    // The HTML page fails as XML because its hr element is never closed, and the halved document
    // because elements are left open. The announced body is 1048576 spaces plus seven bytes of
    // tags, just past the limit.
    const Case cases[] = {
        {"no whole answer",
         [&] {
             // Stands in for the transport and never reaches the server; its error text has to
             // appear in the log unchanged.
             fetch = [](const platform::HttpRequest&) {
                 platform::HttpResponse response;
                 response.errorKind = platform::HttpErrorKind::Refused;
                 response.error = "the reason in words";
                 return response;
             };
         },
         "the reason in words"},
        {"HTTP 500 with an HTML page",
         [&] {
             server.answer(500,
                           "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html><head>\n"
                           "<title>500 Internal Server Error</title>\n</head><body>\n<h1>Internal Server Error</h1>\n"
                           "<p>The server encountered an internal error.</p>\n<hr>\n</body></html>\n",
                           "text/html");
         },
         "answer is not well-formed XML: "},
        {"document cut in half", [&] { server.answer(200, glasgow.substr(0, glasgow.size() / 2)); },
         "answer is not well-formed XML: "},
        {"empty body", [&] { server.answer(200, ""); }, "answer is not well-formed XML: "},
        {"body over the limit with its length announced",
         [&] { server.answer(200, "<a>" + std::string(1024 * 1024, ' ') + "</a>"); },
         "answer body larger than 1048576 bytes"},
        {"body over the limit in chunks",
         [&] {
             server.setHandler([](const httplib::Request&, httplib::Response& response) {
                 // Chunked answers announce no length, so the limit can take effect only while the
                 // body is being read. Sixteen chunks of 65536 bytes reach exactly 1048576, and
                 // the seventeenth goes over.
                 response.set_chunked_content_provider("text/xml", [](std::size_t offset, httplib::DataSink& sink) {
                     // Ends the answer even if the client reads on: at offset 2097152 one more
                     // chunk is sent, and the call after it finishes.
                     if (offset > 2 * 1024 * 1024) {
                         sink.done();
                         return true;
                     }
                     const std::string chunk(64 * 1024, ' ');
                     sink.write(chunk.data(), chunk.size());
                     return true;
                 });
             });
         },
         "answer body larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const auto call = refreshAt(55.854099, -4.2648);
        // The delegate is told about a failure too, with a null record, which is what lets
        // refreshAt() return here.
        EXPECT_FALSE(call.weather);
        EXPECT_FALSE(call.onMainThread);
        // rfind() with position 0 matches at the very start or not at all, so a result of 0 means
        // the line begins with the expected text. The failure must be the newest line by the time
        // the delegate is called.
        EXPECT_EQ(log.lines().back().rfind("error getWeather: " + c.error, 0), 0u) << log.lines().back();
        EXPECT_EQ(client->getWeather(), first.weather);
        EXPECT_EQ(client->lastUpdatedDate(), kFirstAnswerTime);
        EXPECT_FALSE(client->loadingWeather());
        // Puts the real transport back for the next row; the request of this row has been answered
        // by now.
        fetch = platform::HttpClient::get;
    }
    // Nothing of the endpoint, the environment host or the key reaches the log.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
        EXPECT_EQ(line.find("datatables"), std::string::npos) << line;
        EXPECT_EQ(line.find("consumer-key"), std::string::npos) << line;
    }

    server.answer(200, glasgow);
    const auto recovered = refreshAt(55.854099, -4.2648);
    ASSERT_TRUE(recovered.weather);
    // The content is the same Glasgow answer, but the pointers differ: a new record was built, and
    // it carries the moved clock's time.
    EXPECT_NE(recovered.weather, first.weather);
    EXPECT_EQ(client->getWeather(), recovered.weather);
    EXPECT_EQ(client->lastUpdatedDate(), later);
}

TEST_F(HKYahooWeatherTest, RequestTakesTheConfiguredTimesAndAnswerLimit)
{
    WeatherServiceConfig config = configFor(server.baseUrl());
    config.connectTimeout = 1500ms;
    config.requestTimeout = 200ms;
    // A second client with its own backend and location source; the fixture's client stays idle.
    HKYahooWeather timed(services, queryService(services, config));
    RecordingDelegate heard(loop);
    timed.setDelegate(&heard);
    // Written on the worker and read by the test after refresh() has waited for the delegate,
    // whose mutex orders the two.
    std::optional<platform::HttpRequest> sent;
    fetch = [&](const platform::HttpRequest& request) {
        sent = request;
        return platform::HttpClient::get(request);
    };
    // The result is ignored on purpose: if 200 ms run out before the answer, the failure still
    // reaches the delegate, and the request has been noted either way.
    refresh(timed, *test.sources.back(), heard, 55.854099, -4.2648);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->url, server.baseUrl() + kGlasgowTarget);
    EXPECT_TRUE(sent->headers.empty());
    EXPECT_EQ(sent->connectTimeout, 1500ms);
    // requestTimeout bounds the request as a whole and is passed on as totalTimeout, separate from
    // the connect time.
    EXPECT_EQ(sent->totalTimeout, 200ms);
    EXPECT_EQ(sent->maxBodyBytes, 1024u * 1024u);
}

TEST_F(HKYahooWeatherTest, WithoutAnHttpEndpointTheFailureStepRunsOnAWorker)
{
    for (const char* endpoint : {"", "ftp://127.0.0.1"}) {
        SCOPED_TRACE(endpoint);
        HKYahooWeather unconfigured(services, queryService(services, configFor(endpoint)));
        RecordingDelegate heard(loop);
        unconfigured.setDelegate(&heard);
        // A missing or non-HTTP endpoint is reported through the same path as a failed request: a
        // null record, from a worker thread, and not from within the call that delivered the fix.
        const auto call = refresh(unconfigured, *test.sources.back(), heard, 55.854099, -4.2648);
        EXPECT_FALSE(call.weather);
        EXPECT_FALSE(call.onMainThread);
        EXPECT_EQ(log.lines().back(), "error getWeather: no weather service endpoint configured");
        EXPECT_FALSE(unconfigured.loadingWeather());
    }
    EXPECT_TRUE(server.received().empty());
}

TEST_F(HKYahooWeatherTest, TwoStartsLeaveOneHourlyTimer)
{
    client->start();
    // Each start asks for a position at once, giving two location starts, but the second must not
    // leave a second timer. An hour later the count is therefore 3; two timers would make it 4.
    client->start();
    EXPECT_EQ(source->locationStarts, 2);
    EXPECT_TRUE(client->timer());
    loop.advance(1h);
    EXPECT_EQ(source->locationStarts, 3);
    loop.advance(1h);
    EXPECT_EQ(source->locationStarts, 4);

    ASSERT_TRUE(source->deliverFix(fixAt(55.854099, -4.2648)));
    EXPECT_FALSE(source->updatingLocation);  // one fix per refresh
    ASSERT_TRUE(delegate.waitForCalls(1));
    // Four location starts still lead to a single request, because one fix was delivered.
    EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(HKYahooWeatherTest, FixDuringAnOutstandingRequestIsDroppedButRefreshInfoSendsAnother)
{
    // Holds the answers back, so the first request stays outstanding until release().
    server.hold();
    client->start();
    ASSERT_TRUE(source->deliverFix(fixAt(55.854099, -4.2648)));
    // Waiting until the server has the first request fixes the order in which the two are received
    // below.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(client->loadingWeather());

    loop.advance(1h);  // the hourly refresh: its fix finds the request outstanding
    ASSERT_TRUE(source->deliverFix(fixAt(10.5, 20.5)));
    EXPECT_FALSE(source->updatingLocation);
    // The fix is dropped as a reason to send, but its position is still stored.
    EXPECT_EQ(client->coordinate().latitude, 10.5);

    // A refresh asked for directly is sent even though the first request is unanswered, unlike the
    // hourly one above.
    client->refreshInfo();
    ASSERT_TRUE(source->deliverFix(fixAt(47.38427, 8.52959)));
    ASSERT_TRUE(server.waitForRequests(2));
    server.release();
    ASSERT_TRUE(delegate.waitForCalls(2));

    const auto received = server.received();
    // Three fixes, two requests: the position 10.5, 20.5 was never sent. Both answers reach the
    // delegate, and the log notes all three fixes.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].target, kGlasgowTarget);
    EXPECT_EQ(received[1].target, kQueryStart + "(47.384270,8.529590)" + kQueryEnd);
    for (const auto& call : delegate.calls())
        EXPECT_TRUE(call.weather);
    EXPECT_EQ(count(log.lines(), "Location didUpdateToLocation"), 3u);
}

TEST_F(HKYahooWeatherTest, LocationServicesOffSendNothing)
{
    source->servicesEnabled = false;
    client->start();
    client->refreshInfo();
    // Two hourly ticks pass as well, so neither start(), refreshInfo() nor the timer starts the
    // source while location services are off.
    loop.advance(2h);
    EXPECT_EQ(source->locationStarts, 0);
    EXPECT_FALSE(source->deliverFix(fixAt(55.854099, -4.2648)));
    EXPECT_FALSE(client->loadingWeather());
    EXPECT_TRUE(server.received().empty());
    EXPECT_TRUE(delegate.calls().empty());
}

TEST_F(HKYahooWeatherTest, LocationFailureOnlyStopsUpdates)
{
    client->start();
    ASSERT_TRUE(source->deliverError({1, "location unknown"}));
    EXPECT_TRUE(log.contains("Location update failed: location unknown"));
    EXPECT_FALSE(source->updatingLocation);
    EXPECT_FALSE(client->loadingWeather());
    EXPECT_TRUE(server.received().empty());
    // Unlike a failed request, a failed position is not reported to the delegate; it shows up in
    // the log alone.
    EXPECT_TRUE(delegate.calls().empty());
}

TEST_F(HKYahooWeatherTest, StopEndsTheCycleButTheSentRequestStillAnswers)
{
    server.hold();
    client->start();
    ASSERT_TRUE(source->deliverFix(fixAt(55.854099, -4.2648)));
    // Makes sure the request has really been sent before stop() is called.
    ASSERT_TRUE(server.waitForRequests(1));
    client->stop();
    EXPECT_FALSE(client->timer());
    loop.advance(3h);
    // Three hours without the timer add no location start; the one counted comes from start().
    EXPECT_EQ(source->locationStarts, 1);
    server.release();
    ASSERT_TRUE(delegate.waitForCalls(1));
    // stop() does not cancel what is under way: the answer still arrives with a full record.
    EXPECT_TRUE(delegate.calls()[0].weather);
}

// At exit the main loop stops first, then the client goes while its
// delegate waits for that loop: the wait ends, and so does the destruction.
TEST(HKYahooWeatherShutdown, DestroyedWhileTheDelegateWaitsForAStoppedMainLoop)
{
    platform::HeadlessRunLoop loop;
    struct WaitingDelegate : HKYahooManagerDelegate {
        explicit WaitingDelegate(platform::RunLoop& mainLoop) : loop(mainLoop) {}
        // Runs on a worker. It reports that it has been entered, then blocks in postAndWait()
        // until the main loop runs the task or has stopped.
        void weatherUpdated(std::shared_ptr<const HKWeatherObject>) override
        {
            {
                std::lock_guard lock(mutex);
                entered = true;
            }
            changed.notify_all();
            handedOver = loop.postAndWait([] {});
            finished = true;
        }
        platform::RunLoop& loop;
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        // Starts as true so that the final check proves postAndWait() returned false, not merely
        // that nothing was stored.
        std::atomic<bool> handedOver{true};
        // Set after the wait, so it shows that the delegate call ran to its end.
        std::atomic<bool> finished{false};
    } delegate(loop);

    testsupport::LoopbackHttpServer server;
    server.answer(200, fixture("yql-weather-glasgow-gb-metric.xml"));
    testsupport::TestServices test;
    // Replaces the hand-advanced loop before the client is built, so client and delegate share the
    // loop that is about to stop.
    test.services.mainLoop = &loop;
    test.services.http = platform::HttpClient::get;
    auto client =
        std::make_unique<HKYahooWeather>(test.services, queryService(test.services, configFor(server.baseUrl())));
    platform::ScriptedLocationSource* source = test.sources.back();
    client->setDelegate(&delegate);

    bool entered = false;
    // This task runs on the main loop and occupies it until the delegate has been entered, so the
    // delegate's own task cannot run in between. It then quits the loop, leaving the worker
    // waiting for a loop that has stopped.
    loop.post([&] {
        client->start();
        source->deliverFix(fixAt(55.854099, -4.2648));
        std::unique_lock lock(delegate.mutex);
        // The time limit lets the loop quit even if the delegate is never called; entered then
        // stays false and fails the test.
        entered = delegate.changed.wait_for(lock, 10s, [&] { return delegate.entered; });
        loop.quit();
    });
    loop.run();
    // Must return although the delegate may still be waiting. The checks below read finished
    // without a further wait, so destruction has to last until the delegate call is over.
    client.reset();

    EXPECT_TRUE(entered);
    EXPECT_TRUE(delegate.finished);
    EXPECT_FALSE(delegate.handedOver);
}
