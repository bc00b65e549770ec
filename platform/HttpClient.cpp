/*
 * Runs one HTTP GET through a libcurl easy handle that lives for a single call. get() sets the
 * options, and curl_easy_perform then calls back on the same thread: appendBody gathers the body
 * in a Transfer on get()'s stack, and checkCancelled polls the request's cancel function. Either
 * can stop the transfer, after which get() returns an error text instead of a completed response.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform {

namespace {

struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool overLimit = false;
    const std::function<bool()>* cancelled = nullptr;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // The body never grows past the limit, so the subtraction cannot wrap. With a limit of 1000
    // and 900 bytes held, a chunk of 100 fits and one of 101 stops the transfer.
    if (bytes > transfer.limit - transfer.body.size()) {
        transfer.overLimit = true;
        return 0;  // anything but `bytes` aborts the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// Any result but zero makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which get()
// reports as a cancelled request.
int checkCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto& transfer = *static_cast<Transfer*>(user);
    return (*transfer.cancelled)() ? 1 : 0;
}

void initialiseCurl()
{
    // curl's global setup runs once per process here, however many threads make their first
    // request together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

HttpResponse failed(std::string error)
{
    HttpResponse response;
    response.error = std::move(error);
    return response;
}

}  // namespace

HttpResponse HttpClient::get(const HttpRequest& request)
{
    initialiseCurl();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        return failed("HTTP client unavailable");

    Transfer transfer;
    transfer.limit = request.maxBodyBytes;

    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const auto& [name, value] : request.headers) {
        const std::string line = name + ": " + value;
        // curl copies the line, so the local string may go. On failure it returns null and leaves
        // the old list alone, which the unique_ptr then frees.
        curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
        if (!extended)
            return failed("HTTP client out of memory");
        if (!headers)
            headers.reset(extended);  // later appends keep the same head
    }

    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for timeouts
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    // Lets curl refuse a body whose announced size is too large before reading it. A body of
    // unannounced size is caught in appendBody, as is any body when the limit is 0, which curl
    // takes as no limit.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    if (headers)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    if (request.cancelled) {
        transfer.cancelled = &request.cancelled;
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, checkCancelled);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
        // curl leaves the progress callback uncalled by default; without this the cancel function
        // would never be polled.
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(handle);
    // Looked at before the general case, because an abort from appendBody comes back as a plain
    // write error that would hide the reason.
    if (transfer.overLimit || code == CURLE_FILESIZE_EXCEEDED)
        return failed("answer body larger than " + std::to_string(request.maxBodyBytes) + " bytes");
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return failed("request cancelled");
    if (code != CURLE_OK)
        return failed(curl_easy_strerror(code));  // curl's error buffer would name the host

    HttpResponse response;
    // Set for any status: a 404 or an unfollowed 302 is a completed response too, so callers check
    // status themselves.
    response.completed = true;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer.body);
    return response;
}

}  // namespace platform
