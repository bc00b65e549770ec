#include "platform/WorkQueue.h"
#include "platform/http/CurlGlobal.h"
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <future>

// The first request of the process, on a worker that ends only at exit, as
// one of a queue torn down after main returns. With libcurl set up on the
// main thread first, the TLS library frees the worker's state as it ends;
// set up by the worker, the sanitized build reports that state as leaked.
// Alone in its program: the test HTTP server sets up the TLS library on
// the main thread itself, and would hide the fault.
TEST(CurlGlobal, WorkerThatEndsAtExitLeavesNothingBehind)
{
    const platform::CurlGlobal curl;
    static platform::WorkQueue lastingQueue(1);
    std::promise<platform::HttpResponse> answered;
    lastingQueue.post([&] {
        platform::HttpRequest request;
        request.url = "http://127.0.0.1:0/";  // fails at once, past the set-up
        answered.set_value(platform::HttpClient::get(request));
    });
    EXPECT_FALSE(answered.get_future().get().completed);
}
