/*
 * Checks that HttpJobs brings an answer to the right thread, and drops it once nobody should get
 * it any more. GatedFetch stands in for the HTTP client: it runs on a worker, counts its start and
 * waits until the gate is open or the request is stopped. With the gate closed, a test can wait
 * until requests are surely running and then end their owner or the queue. Answers for the main
 * loop are posted there and arrive only when the test runs the loop.
 */
#include "platform/HttpJobs.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using platform::HttpJobs;
using platform::HttpRequest;
using platform::HttpResponse;

namespace {

// A fetch that answers with the request's URL as its body, once the test
// lets it go or the request is cancelled; it notes which of the two. Like
// the real client, it wakes at the request's stop.
struct GatedFetch {
    // Guards open and started. sawCancel is atomic because it is raised after the lock has been
    // given up.
    std::mutex mutex;
    // The _any kind is needed: only its wait takes a stop token.
    std::condition_variable_any changed;
    bool open = true;
    int started = 0;
    std::atomic<int> sawCancel{0};

    platform::HttpFetch fetch()
    {
        return [this](const HttpRequest& request) {
            {
                std::unique_lock lock(mutex);
                ++started;
                changed.notify_all();
                // Returns when the gate is open or the stop is requested, so a closed gate cannot
                // block a cancelled request for ever.
                changed.wait(lock, request.stop, [&] { return open; });
            }
            if (request.stop.stop_requested())
                ++sawCancel;
            HttpResponse response;
            response.completed = true;
            response.status = 200;
            response.body = request.url;
            return response;
        };
    }

    // Call it before sending. It wakes nobody, as a closed gate gives a waiting fetch no reason to
    // go on.
    void close()
    {
        std::lock_guard lock(mutex);
        open = false;
    }

    // Returns false after ten seconds, so a request that never starts fails the test and does not
    // hang it.
    bool waitForStarts(int count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return started >= count; });
    }
};

HttpRequest to(const std::string& url)
{
    HttpRequest request;
    request.url = url;
    return request;
}

class HttpJobsTest : public ::testing::Test {
protected:
    HttpJobsTest() { test.services.http = gate.fetch(); }

    // Declared before test, so it is destroyed after it: the fetch stored in the services points
    // to this gate.
    GatedFetch gate;
    testsupport::TestServices test;
};

}  // namespace

TEST_F(HttpJobsTest, AnswersOnAWorkerOrOnTheMainLoop)
{
    HttpJobs jobs(test.services);
    std::promise<std::pair<std::string, std::thread::id>> onWorker;
    jobs.send(to("http://a"), [&](HttpResponse response) {
        onWorker.set_value({response.body, std::this_thread::get_id()});
    });
    const auto [body, thread] = onWorker.get_future().get();
    EXPECT_EQ(body, "http://a");
    EXPECT_NE(thread, std::this_thread::get_id());

    std::optional<std::string> onLoop;
    jobs.sendToMainLoop(to("http://b"), [&](HttpResponse response) {
        EXPECT_TRUE(test.loop.isMainThread());
        onLoop = response.body;
    });
    ASSERT_TRUE(test.loop.runUntil([&] { return onLoop.has_value(); }));
    EXPECT_EQ(*onLoop, "http://b");
    EXPECT_EQ(gate.sawCancel, 0);
}

TEST_F(HttpJobsTest, OwnerGoneCancelsRunningRequestsAndDropsTheirAnswers)
{
    gate.close();
    std::atomic<int> delivered{0};
    {
        HttpJobs jobs(test.services);
        jobs.send(to("http://a"), [&](HttpResponse) { ++delivered; });
        jobs.sendToMainLoop(to("http://b"), [&](HttpResponse) { ++delivered; });
        // Both must be inside the fetch before the owner goes; one still waiting in the queue
        // might never start, and sawCancel would fall short of two.
        ASSERT_TRUE(gate.waitForStarts(2));
    }
    test.work.shutdown();  // both requests have ended
    // Gives a wrongly posted answer its chance to arrive, so that the zero below means something.
    test.loop.runPending();
    EXPECT_EQ(gate.sawCancel, 2);
    EXPECT_EQ(delivered, 0);
}

// The answer is on its way to the loop when the owner goes there.
TEST_F(HttpJobsTest, AnswerPostedBeforeTheOwnerWentIsDropped)
{
    platform::WorkQueue oneWorker(1);
    // With a single worker the jobs run in the order posted, so the marker job below can only run
    // after the request's.
    test.services.workQueue = &oneWorker;
    bool delivered = false;
    {
        HttpJobs jobs(test.services);
        jobs.sendToMainLoop(to("http://a"), [&](HttpResponse) { delivered = true; });
        std::promise<void> after;
        oneWorker.post([&] { after.set_value(); });
        after.get_future().wait();  // the request's job has ended, its answer posted
    }
    // The posted answer still runs as one task on the loop, but it finds its owner gone and does
    // not call the callback.
    EXPECT_EQ(test.loop.runPending(), 1);
    EXPECT_FALSE(delivered);
}

TEST_F(HttpJobsTest, QueueShutdownCancelsRunningRequests)
{
    gate.close();
    HttpJobs jobs(test.services);
    std::atomic<bool> delivered{false};
    jobs.send(to("http://a"), [&](HttpResponse) { delivered = true; });
    ASSERT_TRUE(gate.waitForStarts(1));
    // jobs is still alive here, so the cancel comes from the queue alone.
    test.work.shutdown();
    EXPECT_EQ(gate.sawCancel, 1);
    EXPECT_FALSE(delivered);
}

TEST_F(HttpJobsTest, MissingHttpClientStopsTheSender)
{
    test.services.http = nullptr;
    HttpJobs jobs(test.services);
    // The missing client shows at the first send; constructing HttpJobs without it does not throw.
    EXPECT_THROW(jobs.send(to("http://a"), [](HttpResponse) {}), platform::MissingService);
}
