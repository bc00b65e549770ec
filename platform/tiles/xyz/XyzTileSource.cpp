/*
 * Answers map tile requests from a cache of encoded images and, where that is not enough, over
 * HTTP. A request becomes a Job that passes through two steps on the work queue: look() reads the
 * cache and either answers or joins the host's line, then send() fetches and hands the response to
 * answer(). The State is shared between the source and the queued closures, so work under way
 * keeps it alive after the source is gone. TileHosts decides when a host may be asked, and each
 * started send() must report back to it with finished().
 */
#include "platform/tiles/xyz/XyzTileSource.h"

#include "platform/Log.h"
#include "platform/PercentEncoding.h"
#include "platform/StopToken.h"
#include "platform/tiles/TileImage.h"
#include "platform/tiles/xyz/HttpCaching.h"

#include <optional>

namespace platform {

namespace {

// One request on its way, with the kept tile it may fall back on.
struct Job {
    TileKey key;
    std::stop_token stop;
    TileSource::Done done;
    std::optional<Tile> kept;  // decoded from the cache, stale
    std::string etag;          // the kept tile's

    // For failures: a stale tile beats none, so the kept one goes out in place of the given tile,
    // whose status and retryAfter are then dropped. It moves the kept tile away, so call it once
    // per job. Where the server says there is no tile, done is called directly instead, or the
    // stale tile would hide that.
    void answer(Tile tile) { done(kept ? std::move(*kept) : std::move(tile)); }
};

Tile notGiven(Tile::Status status, std::string why, std::chrono::milliseconds retryAfter = {})
{
    Tile tile;
    tile.status = status;
    tile.error = std::move(why);
    tile.retryAfter = retryAfter;
    return tile;
}

void replaceAll(std::string& text, const std::string& field, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that itself holds the field is not
    // expanded again and the loop ends. With "{z}/{x}" and z = 12, the text becomes "12/{x}" and
    // the next search starts at 2.
    for (auto at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
        text.replace(at, field.size(), value);
}

// Why an answer gives no tile, in words for the log; "" when it does not
// count against the server.
std::string troubleWith(const HttpResponse& response)
{
    if (!response.completed)
        return "no answer: " + response.error;
    // A 200 gets here only when its body did not decode, since answer() has returned by then for
    // one that did.
    if (response.status == 200)
        return "the server answered what is not a PNG or JPEG tile";
    return "the server answered status " + std::to_string(response.status);
}

bool saysNoTile(const HttpResponse& response)
{
    return response.completed && (response.status == 404 || response.status == 410 || response.status == 204);
}

}  // namespace

struct XyzTileSource::State {
    State(const Services& services, XyzServer server, std::shared_ptr<TileHosts> hosts,
          std::shared_ptr<TileCache> cache, std::chrono::milliseconds deadline)
        : services(services),
          server(std::move(server)),
          host(TileHosts::hostOf(this->server.urlTemplate)),
          hosts(std::move(hosts)),
          cache(std::move(cache)),
          deadline(deadline)
    {
    }

    const Services& services;
    const XyzServer server;
    // Taken from the member server, as the constructor's parameter is already moved from. Members
    // are initialised in the order declared here, so this must stay below server.
    const std::string host;
    const std::shared_ptr<TileHosts> hosts;
    const std::shared_ptr<TileCache> cache;
    const std::chrono::milliseconds deadline;

    void look(const std::shared_ptr<Job>& job, const std::shared_ptr<State>& self);
    void send(const std::shared_ptr<Job>& job);
    void answer(Job& job, const HttpResponse& response);
    bool leftAlone(Job& job);
    HttpRequest requestFor(const Job& job, std::stop_token stop) const;
    void tell(const std::string& why);
};

void XyzTileSource::State::tell(const std::string& why)
{
    // Only the host and the wording tell one trouble from another, so keep details that change
    // from tile to tile, such as the key, out of why.
    if (hosts->firstTelling(host, why))
        log("xyz tiles (" + host + "): " + why + "; other tiles stand in");
}

// The cache first: a fresh tile is the answer, a stale one is kept to fall
// back on. One that no longer decodes (kept by an older version) goes.
void XyzTileSource::State::look(const std::shared_ptr<Job>& job, const std::shared_ptr<State>& self)
{
    // A stopped request ends without done being called, here as in send() and answer().
    if (job->stop.stop_requested())
        return;
    // Settled before cache and network are touched: with a maxZoom of 19, a key at zoom 20 is
    // Missing at once.
    if (!job->key.isValid() || job->key.z > server.maxZoom || host.empty()) {
        job->done(notGiven(Tile::Status::Missing, {}));
        return;
    }
    if (auto hit = cache ? cache->find(server.urlTemplate, job->key) : std::nullopt) {
        std::optional<Tile> decoded = decodeTileImage(hit->encoded);
        if (!decoded) {
            cache->remove(server.urlTemplate, job->key);
        } else if (hit->fresh) {
            job->done(std::move(*decoded));
            return;
        } else {
            // The job goes on to the server with these: the tile in case the request fails, the
            // ETag to ask whether it has changed.
            job->kept = std::move(decoded);
            job->etag = std::move(hit->etag);
        }
    }
    // Asked before joining the line, so that during a back-off the caller hears at once instead of
    // waiting for its turn.
    if (leftAlone(*job))
        return;
    hosts->enqueue(host, [self, job] {
        // Started from whichever request ended last: a job of its own.
        self->services.work().post([self, job] { self->send(job); });
    });
}

// While the host backs off nothing is sent: the kept tile or a failure.
bool XyzTileSource::State::leftAlone(Job& job)
{
    // A wait of zero means the host may be asked. Any other is passed on as retryAfter, and true
    // tells the caller that the job is already answered.
    const auto wait = hosts->backingOff(host, services.loop().now());
    if (wait.count() == 0)
        return false;
    job.answer(notGiven(Tile::Status::Failed, "the server is left alone for a while after failing", wait));
    return true;
}

HttpRequest XyzTileSource::State::requestFor(const Job& job, std::stop_token stop) const
{
    HttpRequest request;
    request.url = urlFor(server.urlTemplate, job.key, server.apiKey);
    request.headers = {{"User-Agent", server.userAgent}, {"Accept", "image/png,image/jpeg"}};
    // The ETag is sent only along with a kept tile, because a 304 brings no body and that tile is
    // then the answer.
    if (job.kept && !job.etag.empty())
        request.headers.emplace_back("If-None-Match", job.etag);
    request.connectTimeout = deadline;
    request.totalTimeout = deadline;
    request.maxBodyBytes = kMaxTileBytes;
    request.keptHeaders = kCachingHeaders;
    request.stop = std::move(stop);
    return request;
}

void XyzTileSource::State::send(const std::shared_ptr<Job>& job)
{
    // Checked again because the job may have waited in line while it was stopped or another
    // request failed. The turn taken in the line must be given back on this way out too, or the
    // host would have one fewer for good.
    if (job->stop.stop_requested() || leftAlone(*job)) {
        hosts->finished(host);
        return;
    }
    // Either the caller or the closing work queue can break off the fetch. The object must live
    // until fetch returns, since the token comes from it.
    const StopOnEither stop(job->stop, services.work().stopToken());
    const HttpResponse response = services.fetch(requestFor(*job, stop.token()));
    // The turn is given back before the body is decoded and stored, so that this work does not
    // hold up the next request.
    hosts->finished(host);
    answer(*job, response);
}

void XyzTileSource::State::answer(Job& job, const HttpResponse& response)
{
    if (response.errorKind == HttpErrorKind::Cancelled)
        return;
    // Being offline is not held against the host: neither failed() nor tell() is called, and
    // without a kept tile the failure carries a retryAfter of zero.
    if (response.errorKind == HttpErrorKind::Offline) {
        job.answer(notGiven(Tile::Status::Failed, response.error));
        return;
    }
    const Freshness freshness = freshnessOf(response, services.now());
    // Not modified: the kept tile is current again, and the cache only gets its new freshness. A
    // 304 without a kept tile runs on to the failure at the end.
    if (response.completed && response.status == 304 && job.kept) {
        hosts->answered(host);
        if (cache)
            cache->renew(server.urlTemplate, job.key, freshness);
        job.done(std::move(*job.kept));
        return;
    }
    if (response.completed && response.status == 200) {
        // The body is stored as it came and decoded again by look() on a later hit. One that does
        // not decode is not stored and counts as a failure of the server.
        if (std::optional<Tile> decoded = decodeTileImage(response.body)) {
            hosts->answered(host);
            if (cache)
                cache->store(server.urlTemplate, job.key, response.body, freshness);
            job.done(std::move(*decoded));
            return;
        }
    }
    if (saysNoTile(response)) {
        // Having no tile is a proper answer, so the host is not backed off. The cached copy goes
        // as well, or a later failure would bring it back.
        hosts->answered(host);
        if (cache && job.kept)
            cache->remove(server.urlTemplate, job.key);
        tell("no tile at some places (status " + std::to_string(response.status) + ")");
        job.done(notGiven(Tile::Status::Missing, {}));
        return;
    }
    const std::string why = troubleWith(response);
    // Back-off times use the loop's clock both here and in leftAlone(), while freshness uses
    // services.now(); the two must not be mixed.
    const auto retryAfter = hosts->failed(host, services.loop().now());
    tell(why);
    job.answer(notGiven(Tile::Status::Failed, why, retryAfter));
}

XyzTileSource::XyzTileSource(const Services& services, XyzServer server, std::shared_ptr<TileHosts> hosts,
                             std::shared_ptr<TileCache> cache, std::chrono::milliseconds deadline)
    : state_(std::make_shared<State>(services, std::move(server), std::move(hosts), std::move(cache), deadline))
{
}

int XyzTileSource::maxZoom() const { return state_->server.maxZoom; }

std::string XyzTileSource::attribution() const { return state_->server.attribution; }

std::string XyzTileSource::urlFor(const std::string& urlTemplate, TileKey key, const std::string& apiKey)
{
    std::string url = urlTemplate;
    replaceAll(url, "{z}", std::to_string(key.z));
    replaceAll(url, "{x}", std::to_string(key.x));
    replaceAll(url, "{y}", std::to_string(key.y));
    // The key is percent-encoded so that a character such as "&" or "/" in it cannot change the
    // shape of the URL. An empty key leaves nothing in the field's place.
    replaceAll(url, "{key}", percentEncodedComponent(apiKey));
    return url;
}

void XyzTileSource::request(TileKey key, std::stop_token stop, Done done)
{
    auto job = std::make_shared<Job>(Job{key, std::move(stop), std::move(done), std::nullopt, {}});
    // Captures the State and not this, so the source may be destroyed while the request waits or
    // runs.
    state_->services.work().post([state = state_, job] { state->look(job, state); });
}

}  // namespace platform
