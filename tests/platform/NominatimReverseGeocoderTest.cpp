/*
 * Runs the Nominatim geocoder against an HTTP server on the loopback interface, with requests made
 * on a one-worker queue and time moved by hand on a manual loop. A lookup starts on the test's
 * thread, its request goes out from the queue, and the answer comes back through the loop, which
 * the test has to run to receive it. The service object carries the pace of requests and can be
 * shared by several geocoders. Holding the server's answer lets a test destroy a geocoder, or ask
 * it again, while a request is under way.
 */
#include "platform/http/HttpClient.h"
#include "platform/nominatim/NominatimReverseGeocoder.h"
#include "tests/platform/GeocodeAnswer.h"
#include "tests/support/FileText.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;
using platform::NominatimReverseGeocoder;
using platform::NominatimService;

namespace {

std::string fixture(const std::string& name)
{
    return testsupport::readText(testsupport::fixturePath("nominatim", name));
}

using Answer = testsupport::GeocodeAnswer;

class NominatimTest : public ::testing::Test {
protected:
    NominatimTest()
    {
        services_.http = platform::HttpClient::get;
        services_.workQueue = &queue_;
    }
    // Ends the queue's work while the server and the loop, which a lookup may still use, exist.
    ~NominatimTest() override { queue_.shutdown(); }

    // Returns once the jobs posted so far have ended: the queue has one worker.
    void drainQueue()
    {
        std::promise<void> reached;
        queue_.post([&] { reached.set_value(); });
        reached.get_future().wait();
    }

    std::shared_ptr<NominatimService> service(const std::string& base)
    {
        return std::make_shared<NominatimService>(base);
    }

    void start(NominatimReverseGeocoder& geocoder, Answer& answer, double latitude = 52.5163,
               double longitude = 13.3777)
    {
        geocoder.reverseGeocodeLocation(latitude, longitude, answer.recorder());
    }

    // Runs one lookup to its end with a geocoder of its own, which has to live until the answer is
    // in, since destroying it drops the answer. Without an answer the expectation fails and calls
    // comes back as 0.
    Answer lookUp(const std::shared_ptr<NominatimService>& s)
    {
        NominatimReverseGeocoder geocoder(services_, s);
        Answer answer;
        start(geocoder, answer);
        EXPECT_TRUE(loop_.runUntil([&] { return answer.calls > 0; }));
        loop_.advance(1s);  // past the service's pace for the next lookup
        return answer;
    }

    testsupport::LoopbackHttpServer server_;
    testsupport::TestServices test_;
    // A reference into test_, so what a test sets here is what the geocoders are given; test_ must
    // stay declared before it.
    platform::Services& services_ = test_.services;
    platform::ManualRunLoop& loop_ = test_.loop;
    platform::WorkQueue queue_{1};
};

}  // namespace

TEST_F(NominatimTest, RecordedAnswersBecomePlacemarksOrErrors)
{
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::vector<std::string> lines;
        int32_t error;  // 0 for none
    };
    // The 429 case carries the good street body, so the status alone must refuse it. A body that
    // is not JSON, or is JSON but no object, counts as a network error, while an object with
    // unusable fields counts as no result.
    const Case cases[] = {
        {"street",
         200,
         fixture("street.json"),
         {"Brandenburger Tor", "1 Pariser Platz", "10117 Berlin", "Deutschland"},
         0},
        {"no town", 200, fixture("rural.json"), {"Bern", "Schweiz/Suisse/Svizzera/Svizra"}, 0},
        {"display name only", 200, fixture("display-only.json"), {"Ushuaia", "Tierra del Fuego", "Argentina"}, 0},
        {"nothing there", 200, fixture("unable.json"), {}, platform::kGeocodeErrorNoResult},
        {"not json", 200, "<html>busy</html>", {}, platform::kGeocodeErrorNetwork},
        {"json of another kind", 200, "[1, 2]", {}, platform::kGeocodeErrorNetwork},
        {"wrong types", 200, R"({"lat": [], "lon": {}, "address": 5, "name": 7})", {}, platform::kGeocodeErrorNoResult},
        {"rate limited", 429, fixture("street.json"), {}, platform::kGeocodeErrorNetwork},
    };
    // One service serves the whole table. lookUp moves the clock on by 1 s each time, without
    // which the next request would wait for its slot.
    const auto s = service(server_.baseUrl());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_.answer(c.status, c.body, "application/json");
        const auto a = lookUp(s);
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(a.firstLines(), c.lines);
        EXPECT_EQ(a.error ? a.error->code : 0, c.error);
    }
}

TEST_F(NominatimTest, PlacemarkFieldsOfAStreetAddress)
{
    server_.answer(200, fixture("street.json"), "application/json");
    const auto a = lookUp(service(server_.baseUrl()));
    ASSERT_EQ(a.placemarks.size(), 1u);
    const auto& p = a.placemarks.front();
    EXPECT_EQ(p.name, "Brandenburger Tor");
    EXPECT_EQ(p.thoroughfare, "Pariser Platz");
    EXPECT_EQ(p.subThoroughfare, "1");
    EXPECT_EQ(p.postalCode, "10117");
    EXPECT_EQ(p.locality, "Berlin");
    EXPECT_EQ(p.country, "Deutschland");
    EXPECT_EQ(p.isoCountryCode, "DE");
    // The place's own coordinates from the answer, not the 52.5163 that was asked.
    EXPECT_DOUBLE_EQ(p.latitude, 52.5162699);
    EXPECT_DOUBLE_EQ(p.longitude, 13.3777034);
}

TEST_F(NominatimTest, AsksTheReverseQueryWithAnIdentifyingAgent)
{
    // The locale's underscore becomes a hyphen in accept-language.
    services_.localeId = "de_CH";
    server_.answer(200, fixture("street.json"), "application/json");
    // The base ends in a slash, yet the target below has a single one before reverse.
    lookUp(service(server_.baseUrl() + "/nominatim/"));
    const auto received = server_.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target,
              "/nominatim/reverse?format=jsonv2&addressdetails=1&lat=52.5163000&lon=13.3777000&accept-language=de-CH");
    const auto agent = received[0].headers.find("User-Agent");
    ASSERT_NE(agent, received[0].headers.end());
    EXPECT_EQ(agent->second, platform::kUserAgent);
}

TEST_F(NominatimTest, KeepsToOneRequestPerSecond)
{
    server_.answer(200, fixture("street.json"), "application/json");
    // Both geocoders share the service, so the second is held back by the first one's request.
    const auto s = service(server_.baseUrl());
    NominatimReverseGeocoder first(services_, s);
    NominatimReverseGeocoder second(services_, s);
    Answer a1, a2;
    start(first, a1);
    ASSERT_TRUE(loop_.runUntil([&] { return a1.calls > 0; }));
    loop_.advance(400ms);
    start(second, a2);
    loop_.runPending();
    EXPECT_EQ(server_.received().size(), 1u);  // its slot comes 1 s after the first

    // Now 400 + 599 = 999 ms after the first request, still too early; the next millisecond
    // completes the second.
    loop_.advance(599ms);
    EXPECT_EQ(server_.received().size(), 1u);
    loop_.advance(1ms);
    ASSERT_TRUE(loop_.runUntil([&] { return a2.calls > 0; }));
    EXPECT_EQ(server_.received().size(), 2u);
    EXPECT_EQ(a2.placemarks.size(), 1u);

    loop_.advance(3s);  // a later lookup goes out at once
    Answer a3;
    start(first, a3);
    ASSERT_TRUE(loop_.runUntil([&] { return a3.calls > 0; }));
    EXPECT_EQ(server_.received().size(), 3u);
}

TEST_F(NominatimTest, RefusesWithoutServiceWhileBusyAndOnNetworkFailure)
{
    // An empty base makes the service unavailable; a port where nobody listens gives a network
    // error.
    for (const auto& base : {std::string(), "http://127.0.0.1:" + std::to_string(server_.closedPort())}) {
        SCOPED_TRACE(base);
        const auto a = lookUp(service(base));
        ASSERT_TRUE(a.error);
        EXPECT_EQ(a.error->code, base.empty() ? platform::kGeocodeErrorUnavailable : platform::kGeocodeErrorNetwork);
    }

    // Keeps the first request unanswered, so the geocoder is still busy when the second lookup
    // starts.
    server_.hold();
    NominatimReverseGeocoder geocoder(services_, service(server_.baseUrl()));
    Answer a1, a2;
    start(geocoder, a1);
    start(geocoder, a2);
    ASSERT_TRUE(loop_.runUntil([&] { return a2.calls > 0; }));
    EXPECT_TRUE(geocoder.isGeocoding());
    ASSERT_TRUE(a2.error);
    EXPECT_EQ(a2.error->code, platform::kGeocodeErrorBusy);
    server_.release();
    ASSERT_TRUE(loop_.runUntil([&] { return a1.calls > 0; }));
    EXPECT_FALSE(geocoder.isGeocoding());
}

TEST_F(NominatimTest, DestroyedGeocoderDropsItsAnswer)
{
    server_.answer(200, fixture("street.json"), "application/json");
    server_.hold();
    Answer a;
    {
        NominatimReverseGeocoder geocoder(services_, service(server_.baseUrl()));
        start(geocoder, a);
        // Once the request has reached the server, the geocoder is destroyed in the middle of its
        // lookup and not while the job is still queued.
        ASSERT_TRUE(server_.waitForRequests(1));
    }
    // The order matters: release lets the lookup end, the drain waits until it has, and the loop
    // then runs whatever was posted. Checked sooner, 0 calls would prove nothing.
    server_.release();
    drainQueue();
    loop_.runPending();
    EXPECT_EQ(a.calls, 0);
}

// As at the application's exit: the geocoder goes, then the main loop, and
// only then does the work queue wait for the lookup it abandoned.
TEST_F(NominatimTest, AbandonedLookupLeavesTheMainLoopAlone)
{
    server_.hold();
    // A copy, so the fixture's services keep their own loop when this one is destroyed.
    auto exiting = services_;
    auto loop = std::make_unique<platform::ManualRunLoop>();
    exiting.mainLoop = loop.get();
    {
        NominatimReverseGeocoder geocoder(exiting, service(server_.baseUrl()));
        Answer a;
        start(geocoder, a);
        ASSERT_TRUE(server_.waitForRequests(1));
    }
    loop.reset();
    server_.release();
    drainQueue();  // a post to the loop would touch freed memory
}
