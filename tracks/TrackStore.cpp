/*
 * Keeps tracks, points and waypoints in SQLite over two connections, one for reading on the
 * caller's thread and one owned by the writer thread. A change is packed as a closure over its
 * values, queued under mutex_, and later run by writeAll() and store() against the prepared
 * statements in Writer. Ids are handed out from counters in memory, so a caller can use a new
 * track's id before its row exists. Readers see committed batches only, which is why flush() waits
 * for both the queue and the batch in hand.
 */
#include "tracks/TrackStore.h"

#include "platform/SqliteStatement.h"
#include "platform/StopToken.h"
#include "tracks/TrackSchema.h"

#include <sqlite3.h>

using platform::SqliteStatement;

namespace {

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

constexpr int kBusyMilliseconds = 2000;

Connection openConnection(const std::filesystem::path& file, std::string& error)
{
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before the check, because SQLite usually hands back a handle even when opening fails,
    // and that one must be closed too. It is null only when there was no memory for it, hence
    // sqlite3_errstr() below.
    Connection connection(db, sqlite3_close);
    if (opened != SQLITE_OK) {
        error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
        return {nullptr, sqlite3_close};
    }
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    // SQLite keeps this setting per connection, not in the file. The ON DELETE rules of the schema
    // act only where it is on, so without it deleteTrack() would leave the track's points behind.
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    return connection;
}

// Anything finer than a millisecond is cut off, so a time read back can differ slightly from the
// one given.
std::int64_t milliseconds(TrackStore::Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

TrackStore::Clock::time_point timeOf(std::int64_t milliseconds)
{
    return TrackStore::Clock::time_point{std::chrono::milliseconds{milliseconds}};
}

// Binds NULL explicitly for a missing value, so a reused statement cannot carry over the previous
// row's number.
void bindOptional(SqliteStatement& statement, int index, const std::optional<double>& value)
{
    if (value)
        statement.bindReal(index, *value);
    else
        statement.bindNull(index);
}

std::optional<double> optionalReal(const SqliteStatement& row, int column)
{
    return row.isNull(column) ? std::nullopt : std::optional(row.real(column));
}

// Binds a point's time and measures from `first` on, in TrackPoint's order.
void bindPoint(SqliteStatement& statement, int first, const TrackPoint& point)
{
    if (point.time)
        statement.bindInteger(first, milliseconds(*point.time));
    else
        statement.bindNull(first);
    statement.bindReal(first + 1, point.latitude).bindReal(first + 2, point.longitude);
    bindOptional(statement, first + 3, point.altitude);
    bindOptional(statement, first + 4, point.accuracy);
    bindOptional(statement, first + 5, point.speed);
    bindOptional(statement, first + 6, point.course);
}

TrackPoint pointOf(const SqliteStatement& row, int first)
{
    TrackPoint point;
    if (!row.isNull(first))
        point.time = timeOf(row.integer(first));
    point.latitude = row.real(first + 1);
    point.longitude = row.real(first + 2);
    point.altitude = optionalReal(row, first + 3);
    point.accuracy = optionalReal(row, first + 4);
    point.speed = optionalReal(row, first + 5);
    point.course = optionalReal(row, first + 6);
    return point;
}

std::int64_t largestId(sqlite3* db, const char* sql)
{
    SqliteStatement largest(db, sql);
    return largest.step() ? largest.integer(0) : 0;
}

// Reads columns by their place in kSummaries: id, name, start, end, point count. Change both
// together.
TrackStore::TrackSummary summaryOf(const SqliteStatement& row)
{
    TrackStore::TrackSummary summary{row.integer(0), std::string(row.text(1)), timeOf(row.integer(2)), std::nullopt,
                                     row.integer(4)};
    if (!row.isNull(3))
        summary.end = timeOf(row.integer(3));
    return summary;
}

// Ends after the table name so that callers can append their own WHERE and ORDER BY.
const char* const kSummaries =
    "SELECT id, name, start, end, (SELECT count(*) FROM points WHERE points.track = tracks.id) FROM tracks";

}  // namespace

// The writer thread's connection and its statements, prepared once.
struct TrackStore::Writer {
    // Must stay the first member: the statements below are prepared from it as they are
    // initialised, and are destroyed before it closes.
    Connection db;
    SqliteStatement begin{db.get(), "BEGIN"};
    SqliteStatement commit{db.get(), "COMMIT"};
    SqliteStatement insertTrack{db.get(), "INSERT INTO tracks(id, name, start) VALUES (?1, ?2, ?3)"};
    // No column names, so the nine values follow the table's column order: track, segment, then
    // the seven that bindPoint() binds from 3 on.
    SqliteStatement insertPoint{db.get(), "INSERT INTO points VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"};
    SqliteStatement endTrack{db.get(), "UPDATE tracks SET end = ?2 WHERE id = ?1"};
    SqliteStatement renameTrack{db.get(), "UPDATE tracks SET name = ?2 WHERE id = ?1"};
    SqliteStatement deleteTrack{db.get(), "DELETE FROM tracks WHERE id = ?1"};
    SqliteStatement insertWaypoint{db.get(), "INSERT INTO waypoints VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"};
    SqliteStatement renameWaypoint{db.get(), "UPDATE waypoints SET name = ?2, note = ?3 WHERE id = ?1"};
    SqliteStatement deleteWaypoint{db.get(), "DELETE FROM waypoints WHERE id = ?1"};

    explicit Writer(Connection connection) : db(std::move(connection))
    {
        // In WAL mode this spares a disk sync at each commit. A power cut may undo the latest
        // commits but does not corrupt the file.
        sqlite3_exec(db.get(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    }
    std::string why() const { return std::string("cannot store a track: ") + sqlite3_errmsg(db.get()); }
};

TrackStore::TrackStore(const std::filesystem::path& file, platform::RunLoop& loop,
                       std::function<void(std::string)> failed)
    : loop_(loop), failed_(std::move(failed)), reader_(nullptr, sqlite3_close)
{
    Connection reader = openConnection(file, error_);
    if (!reader)
        return;
    error_ = prepareTrackFile(reader.get());
    // Opened only once the schema is in place, since Writer prepares its statements against those
    // tables.
    Connection writing = error_.empty() ? openConnection(file, error_) : Connection(nullptr, sqlite3_close);
    if (!writing)
        return;
    // Numbering goes on from the stored rows: with 7 as the largest id, the next track is 8.
    nextTrack_ = largestId(reader.get(), "SELECT max(id) FROM tracks") + 1;
    nextWaypoint_ = largestId(reader.get(), "SELECT max(id) FROM waypoints") + 1;
    // isOpen() looks at reader_ alone, so it is set only after both connections have opened.
    reader_ = std::move(reader);
    writer_ = std::make_unique<Writer>(std::move(writing));
    // Started last, as writeAll() relies on writer_ being there.
    thread_ = std::jthread([this](std::stop_token stop) { writeAll(stop); });
}

// The members are destroyed after this body, the last declared first: thread_ asks writeAll() to
// stop and joins it while the queue, mutex and writer_ still exist. Stopping alive_ beforehand
// keeps a posted failure from reaching a store that is gone.
TrackStore::~TrackStore() { alive_.request_stop(); }

// Drops the write without a word when the store is closed or an earlier write failed; callers such
// as beginTrack() still return an id then.
void TrackStore::queue(Write write)
{
    if (!isOpen())
        return;
    {
        std::lock_guard lock(mutex_);
        if (broken_)
            return;
        writes_.push_back(std::move(write));
    }
    wake_.notify_one();
}

void TrackStore::writeAll(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    while (true) {
        // Wakes for work or for a stop request. After a stop with writes still queued the loop
        // goes on storing, and it leaves only once the queue is empty.
        wake_.wait(lock, stop, [this] { return !writes_.empty(); });
        if (writes_.empty())
            return;
        std::deque<Write> batch;
        // Takes everything queued so far as one batch and releases the lock for the disk work.
        // Points added during a slow commit gather in writes_ and share the next transaction.
        batch.swap(writes_);
        // The batch has left writes_ but is not stored yet; without this flag flush() would return
        // too early.
        writing_ = true;
        lock.unlock();
        const bool stored = store(batch);
        lock.lock();
        writing_ = false;
        broken_ = broken_ || !stored;
        // Discards what was queued while the failing batch ran, which also lets flush() finish.
        if (broken_)
            writes_.clear();
        stored_.notify_all();
    }
}

bool TrackStore::store(std::deque<Write>& writes)
{
    Writer& writer = *writer_;
    bool stored = writer.begin.reset().run();
    // After the first failure the remaining writes are skipped, and the rollback undoes those of
    // this batch that had succeeded.
    for (Write& write : writes)
        stored = stored && write(writer);
    stored = stored && writer.commit.reset().run();
    if (!stored) {
        // Read first, since the rollback would overwrite the connection's error message.
        const std::string why = writer.why();
        sqlite3_exec(writer.db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        fail(why);
    }
    return stored;
}

// Called on the writer thread; posting to loop_ is what brings failed_ to the main loop.
void TrackStore::fail(const std::string& why)
{
    platform::postUnlessStopped(loop_, alive_.get_token(), [this, why] {
        if (failed_)
            failed_(why);
    });
}

void TrackStore::flush()
{
    std::unique_lock lock(mutex_);
    stored_.wait(lock, [this] { return writes_.empty() && !writing_; });
}

TrackStore::Id TrackStore::beginTrack(const std::string& name, Clock::time_point start)
{
    const Id id = nextTrack_++;
    queue([id, name, start](Writer& w) {
        return w.insertTrack.reset().bindInteger(1, id).bindText(2, name).bindInteger(3, milliseconds(start)).run();
    });
    return id;
}

// The track's row must exist when this write runs: the foreign key rejects a point without one,
// and a failed write ends all storing. Queueing beginTrack() first ensures it.
void TrackStore::addPoint(Id track, int segment, const TrackPoint& point)
{
    queue([track, segment, point](Writer& w) {
        bindPoint(w.insertPoint.reset().bindInteger(1, track).bindInteger(2, segment), 3, point);
        return w.insertPoint.run();
    });
}

void TrackStore::endTrack(Id track, Clock::time_point end)
{
    queue([track, end](Writer& w) {
        return w.endTrack.reset().bindInteger(1, track).bindInteger(2, milliseconds(end)).run();
    });
}

void TrackStore::renameTrack(Id track, const std::string& name)
{
    queue([track, name](Writer& w) { return w.renameTrack.reset().bindInteger(1, track).bindText(2, name).run(); });
}

void TrackStore::deleteTrack(Id track)
{
    queue([track](Writer& w) { return w.deleteTrack.reset().bindInteger(1, track).run(); });
}

TrackStore::Id TrackStore::addWaypoint(const StoredWaypoint& waypoint)
{
    const Id id = nextWaypoint_++;
    queue([id, waypoint](Writer& w) {
        SqliteStatement& insert = w.insertWaypoint.reset().bindInteger(1, id);
        // NULL means on no track; an id given here must be that of an existing track, as for
        // points.
        if (waypoint.track)
            insert.bindInteger(2, *waypoint.track);
        else
            insert.bindNull(2);
        insert.bindText(3, waypoint.asset).bindText(4, waypoint.waypoint.name).bindText(5, waypoint.waypoint.note);
        const TrackPoint& point = waypoint.waypoint.point;
        if (point.time)
            insert.bindInteger(6, milliseconds(*point.time));
        else
            insert.bindNull(6);
        insert.bindReal(7, point.latitude).bindReal(8, point.longitude);
        // The waypoints table has no columns for accuracy, speed or course, so waypoints() returns
        // those unset.
        bindOptional(insert, 9, point.altitude);
        return insert.run();
    });
    return id;
}

void TrackStore::renameWaypoint(Id waypoint, const std::string& name, const std::string& note)
{
    queue([waypoint, name, note](Writer& w) {
        return w.renameWaypoint.reset().bindInteger(1, waypoint).bindText(2, name).bindText(3, note).run();
    });
}

void TrackStore::deleteWaypoint(Id waypoint)
{
    queue([waypoint](Writer& w) { return w.deleteWaypoint.reset().bindInteger(1, waypoint).run(); });
}

std::vector<TrackStore::TrackSummary> TrackStore::tracks() const
{
    std::vector<TrackSummary> found;
    SqliteStatement rows(reader_.get(), (std::string(kSummaries) + " ORDER BY start DESC, id DESC").c_str());
    while (rows.step())
        found.push_back(summaryOf(rows));
    return found;
}

std::optional<TrackStore::TrackSummary> TrackStore::unfinishedTrack() const
{
    // A track being recorded has no end either, so ask before beginning a new one, or that one may
    // be the answer.
    SqliteStatement rows(reader_.get(),
                         (std::string(kSummaries) + " WHERE end IS NULL ORDER BY start DESC, id DESC LIMIT 1").c_str());
    return rows.step() ? std::optional(summaryOf(rows)) : std::nullopt;
}

Track TrackStore::track(Id id) const
{
    Track track;
    SqliteStatement name(reader_.get(), "SELECT name FROM tracks WHERE id = ?1");
    if (!name.bindInteger(1, id).step())
        return track;
    track.name = name.text(0);
    // The points table has no key of its own, so SQLite numbers its rows as they are inserted, and
    // rowid order is the order of recording. Sorting by time would misplace points without one.
    SqliteStatement rows(reader_.get(), "SELECT segment, time, latitude, longitude, altitude, accuracy, speed, course "
                                        "FROM points WHERE track = ?1 ORDER BY rowid");
    rows.bindInteger(1, id);
    std::optional<std::int64_t> segment;
    while (rows.step()) {
        // The empty optional differs from any number, so the first row opens a segment too. Rows
        // with segments 0, 0, 2 give two segments, of two points and one: the numbers themselves
        // are not kept, and gaps leave no empty segment.
        if (segment != rows.integer(0))
            track.segments.emplace_back();
        segment = rows.integer(0);
        track.segments.back().push_back(pointOf(rows, 1));
    }
    return track;
}

std::optional<TrackStore::Clock::time_point> TrackStore::lastPointTime(Id track) const
{
    SqliteStatement last(reader_.get(), "SELECT time FROM points WHERE track = ?1 ORDER BY rowid DESC LIMIT 1");
    // Looks at the last row only: if it has no time, an earlier timed point is not used instead.
    if (!last.bindInteger(1, track).step() || last.isNull(0))
        return std::nullopt;
    return timeOf(last.integer(0));
}

std::vector<TrackStore::StoredWaypoint> TrackStore::waypoints() const
{
    std::vector<StoredWaypoint> found;
    SqliteStatement rows(reader_.get(), "SELECT id, track, asset, name, note, time, latitude, longitude, altitude "
                                        "FROM waypoints ORDER BY id");
    while (rows.step()) {
        StoredWaypoint stored{rows.integer(0),
                              std::nullopt,
                              std::string(rows.text(2)),
                              {std::string(rows.text(3)), std::string(rows.text(4)), {}}};
        if (!rows.isNull(1))
            stored.track = rows.integer(1);
        TrackPoint& point = stored.waypoint.point;
        if (!rows.isNull(5))
            point.time = timeOf(rows.integer(5));
        point.latitude = rows.real(6);
        point.longitude = rows.real(7);
        point.altitude = optionalReal(rows, 8);
        found.push_back(std::move(stored));
    }
    return found;
}
