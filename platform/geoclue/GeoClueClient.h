#pragma once

#include "platform/LocationSource.h"
#include "platform/RunLoop.h"
#include "platform/Services.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class QDBusMessage;
class QString;

namespace platform {

class BusThread;

// This program's client of GeoClue (org.freedesktop.GeoClue2 on the system
// bus), shared by every GeoClue location source of the process, and running
// while one of them updates locations. Starting asks the manager for the
// client (GetClient), gives it the program's desktop id, the exact accuracy
// level and no distance threshold, and starts it, which the sources updating
// are told (locationStarted). Each LocationUpdated then has the new Location
// object's properties read, one at a time with the newest waiting, and
// handed to the sources, unless they were found before the last ones handed
// on; one announced before the start is answered waits for the answer. With
// no source updating, the client is stopped.
//
// Nothing waits: calls go out and their answers and GeoClue's signals come
// in on a D-Bus thread of the client's own (made at the first start, which
// needs the process's QCoreApplication) and are handed to the main run loop.
// A call unanswered for kCallTimeout on the main loop's clock counts as a
// service that does not answer.
//
// Any failure is one location error for the sources updating (not again for
// the same reason until a fix came), whose message is the reason in a few
// words: "access denied" (by GeoClue's agent or its configuration), "no
// service", "no answer", "service gone" or "failed"; GeoClue's own words go
// to the log. After a refusal no client is asked for again until the service
// has a new owner or the updates start anew; after any other failure a new
// client is asked for after kRetryPause, or as soon as the service has a new
// owner. Main run loop only.
class GeoClueClient {
public:
    static constexpr std::chrono::seconds kCallTimeout{25};
    static constexpr std::chrono::seconds kRetryPause{30};
    enum ErrorCode : int32_t { kNoService = 40, kAccessDenied, kNoAnswer, kServiceGone, kFailed };

    // What one source wants to hear.
    struct Inbox {
        LocationSourceDelegate* delegate = nullptr;
        bool updatingLocation = false;
        // Told that GeoClue took the start, since updates last started.
        bool toldStarted = false;
    };

    // `services` outlives the client. `desktopId` is the name of the
    // program's installed .desktop file without ".desktop", by which GeoClue's
    // agent knows the program; an empty `busAddress` is the system bus.
    GeoClueClient(const Services& services, std::string desktopId, std::string busAddress = {});
    ~GeoClueClient();
    GeoClueClient(const GeoClueClient&) = delete;
    GeoClueClient& operator=(const GeoClueClient&) = delete;

    void subscribe(const std::shared_ptr<Inbox>& inbox);
    void unsubscribe(const std::shared_ptr<Inbox>& inbox);
    // After an inbox's `updatingLocation` changed.
    void updatesChanged();

private:
    enum class Step { Stopped, Asking, Running, Failed, Refused };
    using Answered = std::function<void(const QDBusMessage&)>;

    bool wanted() const;
    void begin();
    void stop();
    void clientGiven(const QDBusMessage& reply);
    void started();
    void locationUpdated(const QString& path);
    void read(const QString& path);
    void take(const QDBusMessage& reply);
    void ownerChanged(bool owned);
    void ask(const QDBusMessage& message, Answered answered);
    // `then` for a reply, a failure for an error.
    Answered orFail(std::function<void(const QDBusMessage&)> then);
    void failWith(const QDBusMessage& error);
    void fail(ErrorCode code, const char* reason);
    // Drops the client asked for: its late answers and signals are not heard.
    void abandon();
    void tellStarted();
    std::vector<std::shared_ptr<Inbox>> updating() const;

    const Services& services_;
    const std::string desktopId_;
    const std::string busAddress_;
    std::vector<std::weak_ptr<Inbox>> inboxes_;
    std::unique_ptr<BusThread> bus_;
    Step step_ = Step::Stopped;
    // Counts the clients asked for; answers carry the count they were asked under.
    uint64_t generation_ = 0;
    std::string path_;
    std::optional<int> watch_;
    std::optional<RunLoop::TimerId> callTimer_;
    std::optional<RunLoop::TimerId> retryTimer_;
    bool reading_ = false;
    std::string nextPath_;
    std::chrono::microseconds lastTime_{0};
    // The reason last told the sources, until a fix.
    std::optional<ErrorCode> told_;
    // Asked when the client goes, so that nothing posted runs after it.
    std::stop_source stop_;
};

}  // namespace platform
