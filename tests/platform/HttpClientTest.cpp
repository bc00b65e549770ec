#include "platform/HttpClient.h"

#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::HttpClient;
using platform::HttpRequest;

TEST(HttpClient, ReturnsStatusAndBodyAndSendsTheGivenHeaders)
{
    testsupport::LoopbackHttpServer server;
    server.answer(404, "not here", "text/plain");
    HttpRequest request;
    request.url = server.baseUrl() + "/reverse?lat=1.5&lon=2";
    request.headers = {{"User-Agent", "fieldcompass-test/1"}, {"Accept-Language", "de"}};

    const auto response = HttpClient::get(request);

    EXPECT_TRUE(response.completed);
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "not here");
    const auto requests = server.received();
    ASSERT_EQ(requests.size(), 1u);
    const auto& received = requests[0];
    EXPECT_EQ(received.target, "/reverse?lat=1.5&lon=2");
    EXPECT_EQ(received.headers.find("User-Agent")->second, "fieldcompass-test/1");
    EXPECT_EQ(received.headers.find("Accept-Language")->second, "de");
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
    EXPECT_EQ(overLimit.body, "");
    EXPECT_EQ(overLimit.error, "answer body larger than 1000 bytes");
}

TEST(HttpClient, FailuresNameNeitherHostNorPort)
{
    const int port = testsupport::LoopbackHttpServer::closedPort();
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/v1?key=secret";
    const auto refused = HttpClient::get(request);
    EXPECT_FALSE(refused.completed);
    EXPECT_EQ(refused.error, "Couldn't connect to server");

    request.url = "file:///etc/hostname";  // only http and https are spoken
    const auto file = HttpClient::get(request);
    EXPECT_FALSE(file.completed);
    EXPECT_EQ(file.body, "");
}

TEST(HttpClient, CancelledRequestEndsBeforeItsTimeout)
{
    testsupport::LoopbackHttpServer server;
    server.hold();
    HttpRequest request;
    request.url = server.baseUrl() + "/";
    request.cancelled = [&] { return server.received().size() == 1; };

    const auto response = HttpClient::get(request);

    EXPECT_FALSE(response.completed);
    EXPECT_EQ(response.error, "request cancelled");
}
