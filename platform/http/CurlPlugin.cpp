#include "platform/HttpBackend.h"
#include "platform/http/CurlGlobal.h"
#include "platform/http/HttpClient.h"

namespace {

const platform::HttpBackend backend{platform::HttpClient::get};

}  // namespace

extern "C" const void* fieldcompass_http_backend()
{
    // Set up by the first load and let go at exit, after the last worker.
    static const platform::CurlGlobal curl;
    return &backend;
}
