/*
 * Answers tile requests in two jobs on the work queue. The first turns away keys the server cannot
 * have and serves fresh tiles from the cache; for the rest it asks for a slot of the host, and the
 * second job fetches, gives the slot back and settles the result. That result is the new image,
 * else the stale cached tile, else a missing or failed one. Jobs hold the shared state rather than
 * the source, so they can outlast it, and a request found cancelled ends without calling `done`.
 */
#include "platform/tiles/xyz/XyzTileSource.h"

#include "platform/Log.h"

#include <mutex>
#include <set>

namespace platform {

struct XyzTileSource::State {
    // `host` is read from `this->server` because the parameter of that name has already been moved
    // from. This needs `server` to be declared before `host`, as members are initialised in order
    // of declaration.
    State(const Services& services, XyzServer server, std::shared_ptr<TileHosts> hosts,
          std::shared_ptr<TileCache> cache)
        : services(services), server(std::move(server)), host(TileHosts::hostOf(this->server.urlTemplate)),
          hosts(std::move(hosts)), cache(std::move(cache))
    {
    }

    const Services& services;
    XyzServer server;
    std::string host;
    std::shared_ptr<TileHosts> hosts;
    std::shared_ptr<TileCache> cache;
    std::mutex mutex;
    // Reasons already logged, guarded by `mutex`. The text itself is the key, so status 500 and
    // status 503 get a line each.
    std::set<std::string> told;

    // One line per kind of failure for the source's life.
    void tell(const std::string& why)
    {
        {
            std::lock_guard lock(mutex);
            if (!told.insert(why).second)
                return;
        }
        log("xyz tiles (" + server.attribution + "): " + why + "; other tiles stand in");
    }

    void answer(TileKey key, const HttpResponse& response, const std::optional<TileCache::Hit>& stale,
                const TileSource::Done& done);
};

namespace {

// Goes by the leading bytes: the PNG signature, the JPEG start, or RIFF with WEBP at offset 8,
// after the four size bytes. This keeps an error page sent with status 200 out of the cache. The
// length is tested first because compare() throws when the offset lies past the end.
bool looksLikeImage(const std::string& body)
{
    return body.starts_with("\x89PNG\r\n\x1a\n") || body.starts_with("\xff\xd8\xff") ||
           (body.size() >= 12 && body.starts_with("RIFF") && body.compare(8, 4, "WEBP") == 0);
}

Tile ready(std::string encoded)
{
    Tile tile;
    tile.status = Tile::Status::Ready;
    tile.encoded = std::move(encoded);
    return tile;
}

Tile failed(Tile::Status status, std::string why)
{
    Tile tile;
    tile.status = status;
    tile.error = std::move(why);
    return tile;
}

}  // namespace

// Turns one response into at most one call of `done`. Runs after the host's slot has been given
// back.
void XyzTileSource::State::answer(TileKey key, const HttpResponse& response,
                                  const std::optional<TileCache::Hit>& stale, const TileSource::Done& done)
{
    if (response.errorKind == HttpErrorKind::Cancelled)
        return;
    if (response.completed && response.status == 200 && looksLikeImage(response.body)) {
        // Stored under the URL template, the same name request() looks it up by.
        if (cache)
            cache->store(server.urlTemplate, key, response.body);
        done(ready(response.body));
        return;
    }
    std::string why;
    Tile::Status status = Tile::Status::Failed;
    // These statuses mean there is no tile at this place, which is no fault of the server: `why`
    // stays empty and nothing is logged.
    if (response.completed && (response.status == 404 || response.status == 410 || response.status == 204)) {
        status = Tile::Status::Missing;
    } else if (response.completed && response.status == 200) {
        why = "the server answered something that is not an image";
    } else if (response.completed) {
        why = "the server answered status " + std::to_string(response.status);
    } else {
        why = "no answer: " + response.error;
    }
    if (!why.empty())
        tell(why);
    // A stale tile wins over every kind of failure, a 404 included; the status and reason reach
    // the caller only when there is none.
    done(stale ? ready(stale->encoded) : failed(status, why));
}

XyzTileSource::XyzTileSource(const Services& services, XyzServer server, std::shared_ptr<TileHosts> hosts,
                             std::shared_ptr<TileCache> cache)
    : state_(std::make_shared<State>(services, std::move(server), std::move(hosts), std::move(cache)))
{
}

int XyzTileSource::maxZoom() const { return state_->server.maxZoom; }

std::string XyzTileSource::attribution() const { return state_->server.attribution; }

// Fills in every occurrence of each field: "{z}/{x}/{y}.png" with z 3, x 4 and y 2 gives
// "3/4/2.png". The search goes on from the digits just written, which cannot hold a field, so it
// ends.
std::string XyzTileSource::urlFor(const std::string& urlTemplate, TileKey key)
{
    std::string url = urlTemplate;
    for (const auto& [field, value] : {std::pair<std::string, int>{"{z}", key.z}, {"{x}", key.x}, {"{y}", key.y}}) {
        for (auto at = url.find(field); at != std::string::npos; at = url.find(field, at))
            url.replace(at, field.size(), std::to_string(value));
    }
    return url;
}

void XyzTileSource::request(TileKey key, std::function<bool()> cancelled, Done done)
{
    auto state = state_;
    state->services.work().post([state, key, cancelled = std::move(cancelled), done = std::move(done)] {
        if (cancelled())
            return;
        // An empty host means the template has no usable address. Like a key out of range it gives
        // a missing tile, with no request and no log line.
        if (!key.isValid() || key.z > state->server.maxZoom || state->host.empty()) {
            done(failed(Tile::Status::Missing, {}));
            return;
        }
        std::optional<TileCache::Hit> hit = state->cache ? state->cache->find(state->server.urlTemplate, key) : std::nullopt;
        if (hit && hit->fresh) {
            done(ready(std::move(hit->encoded)));
            return;
        }
        // From here on the request owns a slot once started, and each way out of the inner job
        // must call finished() exactly once. `hit` is empty or stale at this point and goes along
        // as the fallback.
        state->hosts->enqueue(state->host, [state, key, cancelled, done, hit] {
            // Started from whichever request ended last: a job of its own.
            state->services.work().post([state, key, cancelled, done, hit] {
                // The request may have been cancelled while it waited. Its slot must still go
                // back, or the host would have one fewer for the rest of the process.
                if (cancelled()) {
                    state->hosts->finished(state->host);
                    return;
                }
                HttpRequest request;
                request.url = urlFor(state->server.urlTemplate, key);
                request.headers = {{"User-Agent", state->server.userAgent}, {"Accept", "image/png,image/jpeg,image/*"}};
                request.connectTimeout = std::chrono::seconds(10);
                request.totalTimeout = std::chrono::seconds(20);
                request.maxBodyBytes = kMaxTileBytes;
                // Lets the fetch stop early when the caller loses interest or the queue is
                // shutting down, rather than run to its timeout.
                request.cancelled = [cancelled, &queue = state->services.work()] {
                    return cancelled() || queue.isShuttingDown();
                };
                const HttpResponse response = state->services.fetch(request);
                // Given back before the answer is handled, so the next request to this host does
                // not wait for the cache write and the callback.
                state->hosts->finished(state->host);
                state->answer(key, response, hit, done);
            });
        });
    });
}

}  // namespace platform
