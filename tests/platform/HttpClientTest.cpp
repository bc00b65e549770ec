/*
 * Runs HttpClient::get against a real server on the loopback address and checks both sides: what
 * the server received and what the response holds. A request carries its own limits, namely the
 * body size, the total timeout, the headers to keep and a stop token. The tests drive the client
 * past these limits and expect completed to be false, the body empty and errorKind to name the
 * cause. The server is told how to answer before the request goes out, and one that was put on
 * hold is released afterwards.
 */
#include "platform/http/HttpClient.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stop_token>
#include <thread>

using namespace std::chrono_literals;
using platform::HttpClient;
using platform::HttpErrorKind;
using platform::HttpRequest;

TEST(HttpClient, ReturnsStatusAndBodyAndSendsTheGivenHeaders)
{
    testsupport::LoopbackHttpServer server;
    server.answer(404, "not here", "text/plain");
    HttpRequest request;
    request.url = server.baseUrl() + "/reverse?lat=1.5&lon=2";
    request.headers = {{"User-Agent", "fieldcompass-test/1"}, {"Accept-Language", "de"}};

    const auto response = HttpClient::get(request);

    // completed means that an answer arrived in full, whatever its status: a 404 is no error of
    // the transfer.
    EXPECT_TRUE(response.completed);
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "not here");
    EXPECT_EQ(response.errorKind, HttpErrorKind::None);
    const auto requests = server.received();
    ASSERT_EQ(requests.size(), 1u);
    const auto& received = requests[0];
    EXPECT_EQ(received.target, "/reverse?lat=1.5&lon=2");
    EXPECT_EQ(received.headers.find("User-Agent")->second, "fieldcompass-test/1");
    EXPECT_EQ(received.headers.find("Accept-Language")->second, "de");
}

TEST(HttpClient, HandsBackOnlyTheKeptHeadersWithinTheirBound)
{
    testsupport::LoopbackHttpServer server;
    server.setHandler([](const httplib::Request&, httplib::Response& response) {
        response.set_header("ETag", "\"v1\"");
        response.set_header("Cache-Control", "public");
        response.set_header("Cache-Control", "max-age=60");
        // One byte over the bound: such a value is dropped whole, not cut short.
        response.set_header("X-Huge", std::string(platform::HttpResponse::kMaxHeaderValue + 1, 'h'));
        response.set_header("X-Other", "not asked for");
        response.set_content("tile", "image/png");
    });
    HttpRequest request;
    request.url = server.baseUrl() + "/";
    request.keptHeaders = {"etag", "Cache-Control", "X-Huge", "Expires"};

    const auto response = HttpClient::get(request);

    ASSERT_TRUE(response.completed);
    EXPECT_EQ(response.header("ETag"), "\"v1\"");
    // The server sends Cache-Control twice; the values are joined with a comma in the order sent.
    // The lookup ignores case.
    EXPECT_EQ(response.header("cache-control"), "public, max-age=60");
    EXPECT_EQ(response.headers.size(), 2u);  // none huge, absent or not asked for
    // The stored name is spelt as in keptHeaders, "etag", although the server sent "ETag".
    const std::pair<std::string, std::string> asSpelt{"etag", "\"v1\""};
    EXPECT_NE(std::find(response.headers.begin(), response.headers.end(), asSpelt), response.headers.end());
}

TEST(HttpClient, BodyLimitIsInclusive)
{
    testsupport::LoopbackHttpServer server;
    HttpRequest request;
    request.url = server.baseUrl() + "/";
    request.maxBodyBytes = 1000;

    server.answer(200, std::string(1000, 'x'));
    const auto atLimit = HttpClient::get(request);
    EXPECT_TRUE(atLimit.completed);
    EXPECT_EQ(atLimit.body.size(), 1000u);

    server.answer(200, std::string(1001, 'x'));
    const auto overLimit = HttpClient::get(request);
    EXPECT_FALSE(overLimit.completed);
    // The part that had already arrived is not handed back, so a caller cannot take it for the
    // whole.
    EXPECT_EQ(overLimit.body, "");
    EXPECT_EQ(overLimit.errorKind, HttpErrorKind::TooLarge);
    EXPECT_EQ(overLimit.error, "answer body larger than 1000 bytes");
}

TEST(HttpClient, FailuresHaveTheirKindAndNameNeitherHostNorPort)
{
    testsupport::LoopbackHttpServer server;
    // A port with no listener, so that connecting is refused at once and does not run into a
    // timeout.
    const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::LoopbackHttpServer::closedPort());
    const std::string body(4096, 'x');
    struct Case {
        const char* name;
        // Changes the request, the server or both; it runs after the defaults are set and so
        // overrides them.
        std::function<void(HttpRequest&)> arrange;
        HttpErrorKind kind;
    };
    const Case cases[] = {
        {"nothing listens", [&](HttpRequest& r) { r.url = closed + "/v1?key=secret"; }, HttpErrorKind::Refused},
        {"no answer in time",
         [&](HttpRequest& r) {
             server.hold();
             r.totalTimeout = 200ms;
         },
         HttpErrorKind::Timeout},
        {"connection closed before the announced length",
         [&](HttpRequest&) {
             // The server's thread may still be sending when the next case starts: it owns its copy.
             server.setHandler([body](const httplib::Request&, httplib::Response& response) {
                 // Announces 4096 bytes. The first call, at offset 0, sends 2048; the next, at
                 // offset 2048, returns false, which ends the transfer halfway.
                 response.set_content_provider(body.size(), "text/plain",
                                               [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                                   if (offset > 0)
                                                       return false;
                                                   sink.write(body.data(), body.size() / 2);
                                                   return true;
                                               });
             });
         },
         HttpErrorKind::Malformed},
        // Only http and https are spoken.
        {"another scheme", [](HttpRequest& r) { r.url = "file:///etc/hostname"; }, HttpErrorKind::Malformed},
        {"TLS with a plain server",
         [&](HttpRequest& r) { r.url = "https" + server.baseUrl().substr(4) + "/v1?key=secret"; }, HttpErrorKind::Tls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(200, "ok");
        HttpRequest request;
        request.url = server.baseUrl() + "/v1?key=secret";
        c.arrange(request);
        const auto response = HttpClient::get(request);
        // The timeout case leaves the server on hold; without this the next case would get no
        // answer either.
        server.release();
        EXPECT_FALSE(response.completed);
        EXPECT_EQ(response.body, "");
        EXPECT_EQ(response.errorKind, c.kind);
        EXPECT_FALSE(response.error.empty());
        // Error texts may end up in logs, so neither the address nor the key in the query may
        // appear in them.
        EXPECT_EQ(response.error.find("127.0.0.1"), std::string::npos) << response.error;
        EXPECT_EQ(response.error.find("secret"), std::string::npos) << response.error;
    }
}

// The stop wakes the transfer's wait: joining shows it ended, long before
// the hour it would otherwise wait for the server that never answers.
TEST(HttpClient, CancelledRequestEndsBeforeItsTimeout)
{
    testsupport::LoopbackHttpServer server;
    server.hold();
    std::stop_source stop;
    HttpRequest request;
    request.url = server.baseUrl() + "/";
    request.totalTimeout = std::chrono::hours(1);
    request.stop = stop.get_token();

    platform::HttpResponse response;
    std::thread fetching([&] { response = HttpClient::get(request); });
    // Waits until the request is at the server, so the stop meets a running transfer and not one
    // yet to start. The result is asserted only after the join: a failed ASSERT returns at once,
    // and destroying a thread that is still joinable ends the program.
    const bool arrived = server.waitForRequests(1);
    stop.request_stop();
    fetching.join();
    server.release();
    ASSERT_TRUE(arrived);

    EXPECT_FALSE(response.completed);
    EXPECT_EQ(response.errorKind, HttpErrorKind::Cancelled);
    EXPECT_EQ(response.error, "request cancelled");
}
