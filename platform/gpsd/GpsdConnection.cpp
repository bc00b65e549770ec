/*
 * Keeps a gpsd connection alive on a worker thread and passes its reports to subscribers on the
 * main loop. The worker connects, asks for JSON reports, splits the stream into lines and
 * dispatches each parsed report, then pauses and retries once the stream ends. Positions also
 * leave behind the variation and place that later headings need. Fixes and headings cross threads
 * through replaceable slots, errors as tasks of their own; subscriber lists and inboxes are
 * touched only on the main loop, so they need no lock. The daemon registry at the end lets sources
 * naming the same host and port share a connection.
 */
#include "platform/gpsd/GpsdConnection.h"

#include "platform/gpsd/GpsdReports.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace platform {

namespace {

constexpr std::chrono::seconds kConnectTimeout{3};
// Upper bound on one poll, and so on how long a stop request goes unnoticed while waiting on the
// socket.
constexpr int kPollMilliseconds = 100;
constexpr size_t kLineSize = 10240;

enum ErrorCode : int32_t { kConnectionLost = 1, kUnreadableReport = 2 };

}  // namespace

// worker_ is the last member declared, so everything run() uses is already constructed when the
// thread starts.
GpsdConnection::GpsdConnection(const Services& services, const MagneticDeclination& model, std::string host,
                               std::string port)
    : services_(services), model_(model), host_(std::move(host)), port_(std::move(port)), worker_([this] { run(); })
{
}

GpsdConnection::~GpsdConnection()
{
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing the flag and going to sleep.
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopRequested_.notify_all();
    worker_.join();
}

void GpsdConnection::subscribe(const std::shared_ptr<Inbox>& inbox) { subscribers_->push_back(inbox); }

void GpsdConnection::unsubscribe(const std::shared_ptr<Inbox>& inbox)
{
    // Entries whose inbox is already gone are dropped on the way.
    std::erase_if(*subscribers_, [&](const std::weak_ptr<Inbox>& held) {
        const auto alive = held.lock();
        return !alive || alive == inbox;
    });
}

// The strong references keep each inbox alive during delivery, and the separate list lets a
// delegate subscribe or unsubscribe from its callback without upsetting the iteration.
std::vector<std::shared_ptr<GpsdConnection::Inbox>> GpsdConnection::alive(const Subscribers& subscribers)
{
    std::vector<std::shared_ptr<Inbox>> alive;
    for (const auto& held : subscribers)
        if (auto inbox = held.lock())
            alive.push_back(std::move(inbox));
    return alive;
}

void GpsdConnection::run()
{
    auto pause = std::chrono::milliseconds(kFirstReconnectPause);
    bool reported = false;  // the daemon's absence since the last connection
    while (!stopping_) {
        if (connect()) {
            pause = kFirstReconnectPause;
            reported = false;
            readUntilLost();
            socket_.reset();
            connected_ = false;
            if (!stopping_)
                postError(kConnectionLost, "gpsd connection lost");
            // The loss itself has been reported, so failed retries stay silent until a connection
            // succeeds again.
            reported = true;
        } else if (!reported && !stopping_) {
            postError(kConnectionLost, "gpsd not reachable");
            reported = true;
        }
        std::unique_lock lock(stopMutex_);
        if (stopRequested_.wait_for(lock, pause, [this] { return stopping_.load(); }))
            break;
        // Doubles from 250 ms through 500, 1000, 2000 and 4000 to the cap of 8000; a successful
        // connection sets it back to 250.
        pause = std::min(pause * 2, std::chrono::milliseconds(kLongestReconnectPause));
    }
}

// Waits in short polls so that a stop is seen before the deadline. A poll result only says the
// attempt has ended; SO_ERROR says whether it succeeded.
bool GpsdConnection::connectsInTime(int fd) const
{
    const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
    while (!stopping_ && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLOUT, 0};
        const int polled = poll(&ready, 1, kPollMilliseconds);
        if (polled < 0 && errno != EINTR)
            return false;
        if (polled > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    return false;
}

// The worker never blocks: the connection is made for a limited time,
// watching for a stop, so that a host that never answers holds neither the
// worker nor whoever waits for it.
UniqueFd GpsdConnection::connected() const
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host_.c_str(), port_.c_str(), &hints, &found) != 0)
        return {};
    UniqueFd reached;
    // Addresses are tried in turn until one connects, each with its own time limit, so three
    // silent ones can take about nine seconds.
    for (const addrinfo* address = found; address && !reached.isValid() && !stopping_; address = address->ai_next) {
        UniqueFd fd(socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        // A non-blocking connect normally reports EINPROGRESS, which means still under way, not
        // failed.
        if (fd.isValid() && (::connect(fd.get(), address->ai_addr, address->ai_addrlen) == 0 ||
                             (errno == EINPROGRESS && connectsInTime(fd.get()))))
            reached = std::move(fd);
    }
    freeaddrinfo(found);
    return reached;
}

bool GpsdConnection::connect()
{
    socket_ = connected();
    if (!socket_.isValid())
        return false;
    // Up before the daemon is asked for reports: whoever sees it asked
    // finds the connection up.
    connected_ = true;
    constexpr std::string_view watch = R"(?WATCH={"enable":true,"json":true};)"
                                       "\n";
    // A partial send counts as failure, since the daemon would hold half a command. MSG_NOSIGNAL
    // makes a closed peer an error return instead of a process-ending SIGPIPE.
    if (::send(socket_.get(), watch.data(), watch.size(), MSG_NOSIGNAL) != ssize_t(watch.size())) {
        socket_.reset();
        connected_ = false;
        return false;
    }
    return true;
}

void GpsdConnection::readUntilLost()
{
    std::string pending;
    char chunk[4096];
    while (!stopping_) {
        pollfd ready{socket_.get(), POLLIN, 0};
        const int polled = poll(&ready, 1, kPollMilliseconds);
        if (polled < 0 && errno != EINTR)
            return;
        // A timeout or an interrupted poll goes round again, which rechecks stopping_.
        if (polled <= 0)
            continue;
        const ssize_t got = ::recv(socket_.get(), chunk, sizeof chunk, 0);
        // Zero bytes mean the daemon closed the stream.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return;
        if (got < 0)
            continue;
        pending.append(chunk, std::size_t(got));
        // One chunk may hold several lines or part of one: "abc\nde" handles "abc" and keeps "de"
        // for the next read. The view points into `pending`, so the line is erased only after it
        // is handled.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            handleLine(std::string_view(pending).substr(0, end));
        // A line longer than any report: the stream is broken, start over.
        if (pending.size() > kLineSize)
            return;
    }
}

// Other kinds of report are passed over silently.
void GpsdConnection::handleLine(std::string_view line)
{
    const GpsdReport report = gpsdReport(line);
    if (std::holds_alternative<GpsdUnreadable>(report))
        postError(kUnreadableReport, "gpsd sent an unreadable report");
    else if (const auto* position = std::get_if<GpsdPosition>(&report))
        handlePosition(*position);
    else if (const auto* attitude = std::get_if<GpsdAttitude>(&report))
        handleAttitude(*attitude);
}

void GpsdConnection::handlePosition(const GpsdPosition& position)
{
    const LocationFix& fix = position.fix;
    // Replaced by every position report, even with nothing, so an old variation is not kept; the
    // last place survives reports that are not located.
    lastMagneticVariation_ = position.magneticVariation;
    if (position.located)
        lastPosition_ = Position{fix.latitude, fix.longitude, fix.altitude};
    postFix(fix);
}

void GpsdConnection::postFix(const LocationFix& fix)
{
    // The flags are read at delivery, so a source that stopped after the report arrived is not
    // called.
    postNewest(&Waiting::fix, fix, [](const Inbox& inbox, const LocationFix& newest) {
        if (inbox.delegate && inbox.updatingLocation)
            inbox.delegate->locationUpdated(&newest);
    });
}

// gpsd's heading is a true one; the magnetic heading takes off the
// variation gpsd reported with the last position, else the model's.
void GpsdConnection::handleAttitude(const GpsdAttitude& attitude)
{
    if (!attitude.heading)
        return;
    // Stays 0 when neither a variation nor a place is known, leaving the magnetic heading equal to
    // the true one.
    double declination = 0;
    if (lastMagneticVariation_)
        declination = *lastMagneticVariation_;
    else if (lastPosition_)
        declination = model_.degreesAt(lastPosition_->latitude, lastPosition_->longitude, lastPosition_->altitude,
                                       services_.now());
    HeadingEvent event;
    event.trueHeading = MagneticDeclination::normalizedDegrees(*attitude.heading);
    // A true heading of 5 with a declination of 10 gives -5, normalized to 355.
    event.magneticHeading = MagneticDeclination::normalizedDegrees(*attitude.heading - declination);
    event.x = attitude.magneticX;
    event.y = attitude.magneticY;
    event.z = attitude.magneticZ;
    postHeading(event);
}

void GpsdConnection::postHeading(const HeadingEvent& event)
{
    postNewest(&Waiting::heading, event, [](const Inbox& inbox, const HeadingEvent& newest) {
        if (!inbox.delegate || !inbox.updatingHeading)
            return;
        // Each inbox gets its own copy, as offsets differ: heading 350 with offset 90 gives 440,
        // normalized to 80.
        HeadingEvent referred = newest;
        referred.trueHeading = MagneticDeclination::normalizedDegrees(newest.trueHeading + inbox.headingOffset);
        referred.magneticHeading = MagneticDeclination::normalizedDegrees(newest.magneticHeading + inbox.headingOffset);
        inbox.delegate->headingUpdated(referred);
    });
}

// Tasks already posted keep the old slots alive and deliver from them first. The fresh slots are
// empty, so the next reading posts a new task, which queues after the error. Sources that want
// only headings are not told.
void GpsdConnection::postError(int32_t code, const char* message)
{
    // Readings after the error wait behind it, not in the slots before it.
    waiting_ = std::make_shared<Waiting>();
    services_.loop().post([subscribers = subscribers_, error = LocationError{code, message}] {
        for (const auto& inbox : alive(*subscribers))
            if (inbox->delegate && inbox->updatingLocation)
                inbox->delegate->locationFailed(error);
    });
}

std::shared_ptr<GpsdConnection> GpsdDaemons::connection(const std::string& host, const std::string& port)
{
    std::lock_guard lock(mutex_);
    const std::string name = host + ":" + port;
    std::erase_if(open_, [](const auto& entry) { return entry.second.expired(); });
    for (const auto& [known, held] : open_)
        if (known == name)
            if (auto connection = held.lock())
                return connection;
    auto connection = std::make_shared<GpsdConnection>(services_, model_, host, port);
    open_.emplace_back(name, connection);
    return connection;
}

}  // namespace platform
