/*
 * Runs one GET on a curl easy handle and turns the result into an HttpResponse. get sets up the
 * handle and passes it to perform, which drives it through a multi handle so that a stop request
 * can interrupt the wait. Meanwhile curl hands header lines and body pieces to readHeader and
 * appendBody, which collect them in the Transfer that lives on get's stack. Once the transfer has
 * ended, get weighs cancellation first, then the size limit, then curl's own code, and only a
 * transfer that passes all three is marked completed.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stop_token>
#include <string_view>

namespace platform {

namespace {

// Curl's own timers end a wait sooner where they fall due.
constexpr int kLongestWaitMs = 1000;

// What the callbacks gather during one request. The body never grows past limit. keptHeaders
// points into the caller's request and stays null when no headers are wanted, in which case
// readHeader is not installed and nothing dereferences it.
struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool overLimit = false;
    const std::vector<std::string>* keptHeaders = nullptr;
    std::vector<std::pair<std::string, std::string>> headers;
};

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    // For " ab\r\n" first is 1 and the last kept character is at 2, so the length is 2 - 1 + 1 =
    // 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// One header line at a time, the status line of each answer first: an
// interim answer's headers are forgotten with its status line.
void keepHeader(Transfer& transfer, std::string_view line)
{
    if (line.starts_with("HTTP/")) {
        transfer.headers.clear();
        return;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || line.starts_with(' ') || line.starts_with('\t'))
        return;  // the blank line after the headers, or an obsolete folded one
    const std::string_view name = line.substr(0, colon);
    // The name is matched by sameHeaderName but stored in the caller's spelling, so the search for
    // an earlier value further down can compare with plain ==.
    const auto wanted = std::find_if(transfer.keptHeaders->begin(), transfer.keptHeaders->end(),
                                     [name](const std::string& kept) { return sameHeaderName(kept, name); });
    if (wanted == transfer.keptHeaders->end())
        return;
    const std::string_view value = trimmed(line.substr(colon + 1));
    auto kept = std::find_if(transfer.headers.begin(), transfer.headers.end(),
                             [&](const auto& header) { return header.first == *wanted; });
    // Repeated headers are joined into one value: "a" then "b" becomes "a, b", and the 2 in the
    // size check is for the separator. A value that would pass the limit is dropped whole, never
    // cut, and what was kept before it stays.
    if (kept == transfer.headers.end()) {
        if (value.size() <= HttpResponse::kMaxHeaderValue)
            transfer.headers.emplace_back(*wanted, value);
    } else if (kept->second.size() + 2 + value.size() <= HttpResponse::kMaxHeaderValue) {
        kept->second.append(", ").append(value);
    }
}

std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    keepHeader(*static_cast<Transfer*>(user), std::string_view(data, size * count));
    // Any other count would make curl abort the transfer.
    return size * count;
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // The body never exceeds the limit, so the subtraction can't wrap, whereas adding bytes to the
    // size could. With a limit of 10 and 8 bytes held, a piece of 2 is taken and a piece of 3
    // aborts.
    if (bytes > transfer.limit - transfer.body.size()) {
        transfer.overLimit = true;
        return 0;  // anything but `bytes` aborts the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Groups curl's codes into the kinds callers tell apart. Codes not listed, such as a failed host
// lookup, become Other. An abort from appendBody reaches curl as a write error, which would also
// be Other, so get checks overLimit before it comes here.
HttpErrorKind kindOf(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpErrorKind::Timeout;
    case CURLE_COULDNT_CONNECT:
        return HttpErrorKind::Refused;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpErrorKind::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpErrorKind::Cancelled;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_BAD_CONTENT_ENCODING:
        return HttpErrorKind::Malformed;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return HttpErrorKind::Tls;
    default:
        return HttpErrorKind::Other;
    }
}

HttpResponse failed(HttpErrorKind kind, std::string error)
{
    HttpResponse response;
    response.errorKind = kind;
    response.error = std::move(error);
    return response;
}

// Until the transfer on `multi` ends: its outcome, none when `stop` ended
// it first. A stop wakes the wait at once (curl_multi_wakeup), where curl's
// progress callback would come only about once a second while nothing
// arrives. A failure of the multi handle itself is curl's out of memory.
std::optional<CURLcode> run(CURLM* multi, const std::stop_token& stop)
{
    // curl_multi_wakeup may be called from another thread, and a wake-up sent before the poll
    // begins makes that poll return at once, so a stop between the check and the poll is not lost.
    // The callback's destructor waits for a running call to finish, so multi must outlive this
    // function, as it does in perform.
    const std::stop_callback wake(stop, [multi] { curl_multi_wakeup(multi); });
    for (int running = 1; running > 0;) {
        if (stop.stop_requested())
            return std::nullopt;
        // perform updates running, and the poll is skipped once it reaches 0, so a finished
        // transfer doesn't wait for nothing. A stop that comes after that no longer changes the
        // outcome.
        if (curl_multi_perform(multi, &running) != CURLM_OK ||
            (running > 0 && curl_multi_poll(multi, nullptr, 0, kLongestWaitMs, nullptr) != CURLM_OK))
            return CURLE_OUT_OF_MEMORY;
    }
    int left = 0;
    const CURLMsg* message = curl_multi_info_read(multi, &left);
    return message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_OUT_OF_MEMORY;
}

// The easy transfer run on a multi handle of its own, for the wake-up.
std::optional<CURLcode> perform(CURL* easy, const std::stop_token& stop)
{
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    const std::optional<CURLcode> outcome = run(multi.get(), stop);
    // The easy handle belongs to get and outlives multi, so it is detached on both outcomes before
    // multi is cleaned up. This also ends a transfer that was stopped midway.
    curl_multi_remove_handle(multi.get(), easy);
    return outcome;
}

}  // namespace

HttpResponse HttpClient::get(const HttpRequest& request)
{
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        return failed(HttpErrorKind::Other, "HTTP client unavailable");

    Transfer transfer;
    transfer.limit = request.maxBodyBytes;

    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const auto& [name, value] : request.headers) {
        const std::string line = name + ": " + value;
        // On failure curl returns null and leaves the existing list alone, so headers still owns
        // it and frees it on return.
        curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
        if (!extended)
            return failed(HttpErrorKind::Other, "HTTP client out of memory");
        if (!headers)
            headers.reset(extended);  // later appends keep the same head
    }

    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    // Other schemes that curl may have been built with, such as file, are refused.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for timeouts
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    // This lets curl refuse a body by its announced length before reading it. appendBody enforces
    // the same limit on the bytes that arrive, which covers answers that announce no length.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    if (!request.keptHeaders.empty()) {
        transfer.keptHeaders = &request.keptHeaders;
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, readHeader);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    }
    if (headers)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    const std::optional<CURLcode> outcome = perform(handle, request.stop);
    if (!outcome)
        return failed(HttpErrorKind::Cancelled, "request cancelled");
    const CURLcode code = *outcome;
    // Has to come before the general error check, since an abort by appendBody would otherwise be
    // reported as a plain write error.
    if (transfer.overLimit || code == CURLE_FILESIZE_EXCEEDED)
        return failed(HttpErrorKind::TooLarge,
                      "answer body larger than " + std::to_string(request.maxBodyBytes) + " bytes");
    if (code != CURLE_OK)
        return failed(kindOf(code), curl_easy_strerror(code));  // curl's error buffer would name the host

    HttpResponse response;
    // Completed means that an answer arrived, whatever its status: a 404 or an unfollowed redirect
    // ends up here too, with its body.
    response.completed = true;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer.body);
    response.headers = std::move(transfer.headers);
    return response;
}

}  // namespace platform
