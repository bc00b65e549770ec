/*
 * Gates a fetch behind the network switch, read afresh for each request.
 */
#include "platform/NetworkSwitch.h"

namespace platform {

HttpFetch switchedFetch(const NetworkSwitch& network, HttpFetch fetch)
{
    // Held by reference, so toggling the switch later affects fetches already wrapped.
    return [&network, fetch = std::move(fetch)](const HttpRequest& request) {
        if (network.isEnabled())
            return fetch(request);
        HttpResponse response;
        response.errorKind = HttpErrorKind::Offline;
        response.error = "the network is switched off";
        return response;
    };
}

}  // namespace platform
