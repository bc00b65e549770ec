/*
 * Reads a binary place list and finds the nearest place without scanning all of it. parse() checks
 * the bytes and fills the tables, whose texts are offsets into bytes_. buildGrid() then sorts the
 * places by one-degree cell, and nearest() visits only the cells that its search circle can touch.
 * An index is handed out as const after both steps, and a search changes nothing in it. The views
 * in a Place point into bytes_ and last only as long as the index.
 */
#include "platform/places/PlaceIndex.h"

#include "platform/ByteReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <numbers>

namespace platform {

namespace {

constexpr std::string_view kMagic = "FCPLACE1";
constexpr int kRows = 180;
constexpr int kColumns = 360;
constexpr double kEarthRadius = 6371008.8;  // mean radius, metres
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024 * 1024;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }
double degrees(double radians) { return radians * 180 / std::numbers::pi; }

// Great-circle distance on the mean sphere: precise enough to rank places.
double sphereDistance(double lat1, double lon1, double lat2, double lon2)
{
    const double dLat = radians(lat2 - lat1);
    const double dLon = radians(lon2 - lon1);
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(radians(lat1)) * std::cos(radians(lat2)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root just above 1 for opposite points, where asin would give NaN.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

// Latitude 47.37 falls in row 137. The pole at 90 would give row 180, so it is clamped into the
// last row, 179.
int rowOf(double latitude) { return std::clamp(static_cast<int>(std::floor(latitude)) + 90, 0, kRows - 1); }

int columnOf(double longitude)
{
    const int c = static_cast<int>(std::floor(longitude)) + 180;
    // A C++ remainder keeps the sign, hence the second addition: longitude -181 gives c = -1 and
    // column 359. Longitude 180 shares column 0 with -180.
    return ((c % kColumns) + kColumns) % kColumns;
}

}  // namespace

// The file's fields, with its texts as places in the file.
class PlaceIndex::Reader : public ByteReader {
public:
    using ByteReader::ByteReader;

    Text text(std::size_t length)
    {
        const auto start = static_cast<std::uint32_t>(offset());
        return bytes(length).size() == length && !failed() ? Text{start, static_cast<std::uint8_t>(length)} : Text{};
    }

    Text text() { return text(number<std::uint8_t>()); }
};

std::shared_ptr<const PlaceIndex> PlaceIndex::load(const std::filesystem::path& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // Checked before the buffer is allocated; the cap also keeps text offsets within 32 bits.
    if (error || size > kMaxFileBytes) {
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        return nullptr;
    }
    return fromBytes(std::move(bytes));
}

std::shared_ptr<const PlaceIndex> PlaceIndex::fromBytes(std::string bytes)
{
    auto index = std::shared_ptr<PlaceIndex>(new PlaceIndex);
    index->bytes_ = std::move(bytes);
    if (!index->parse()) {
        return nullptr;
    }
    index->buildGrid();
    return index;
}

std::shared_ptr<const PlaceIndex> PlaceIndex::shared(const std::filesystem::path& file)
{
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<const PlaceIndex>> loaded;
    // Held while loading, so a second caller waits for the first instead of reading the file
    // again. A failed load stays as null and is not retried.
    std::lock_guard lock(mutex);
    auto [it, added] = loaded.try_emplace(file);
    if (added) {
        it->second = load(file);
    }
    return it->second;
}

bool PlaceIndex::parse()
{
    Reader r(bytes_);
    if (r.text(kMagic.size()).length != kMagic.size() || bytes_.compare(0, kMagic.size(), kMagic) != 0) {
        return false;
    }
    // The argument of count() is the fewest bytes one record can take: here 2 for the code and 1
    // for the length of an empty name, for a place 4 + 4 + 2 + 1 = 11.
    countries_.resize(r.count(3));
    for (auto& c : countries_) {
        c.code = r.text(2);
        c.name = r.text();
    }
    regions_.resize(r.count(3));
    for (auto& g : regions_) {
        g.country = r.number<std::uint16_t>();
        g.name = r.text();
        if (g.country >= countries_.size()) {
            return false;
        }
    }
    places_.resize(r.count(11));
    for (auto& p : places_) {
        p.latitude = r.number<std::int32_t>();
        p.longitude = r.number<std::int32_t>();
        p.region = r.number<std::uint16_t>();
        p.name = r.text();
        // place() indexes regions_ without a check, so a bad number has to be turned away here.
        // The limits are 90 and 180 degrees in units of 1e-5 degrees.
        if (p.region >= regions_.size() || std::abs(p.latitude) > 9'000'000 || std::abs(p.longitude) > 18'000'000) {
            return false;
        }
    }
    return !r.failed() && r.atEnd();
}

// Orders the places by cell (a counting sort) and records where each starts.
void PlaceIndex::buildGrid()
{
    auto cellOf = [](const Entry& e) { return rowOf(e.latitude / 1e5) * kColumns + columnOf(e.longitude / 1e5); };
    cells_.assign(kRows * kColumns + 1, 0);
    for (const auto& e : places_) {
        // Counting one slot further on makes the running sum below yield starts: cells with 2, 0
        // and 3 places give 0, 2, 2, 5.
        ++cells_[cellOf(e) + 1];
    }
    for (std::size_t i = 1; i < cells_.size(); ++i) {
        cells_[i] += cells_[i - 1];
    }
    std::vector<Entry> ordered(places_.size());
    std::vector<std::uint32_t> next(cells_.begin(), cells_.end() - 1);
    for (const auto& e : places_) {
        ordered[next[cellOf(e)]++] = e;
    }
    places_ = std::move(ordered);
}

PlaceIndex::Place PlaceIndex::place(const Entry& e) const
{
    const auto& region = regions_[e.region];
    const auto& country = countries_[region.country];
    return {e.latitude / 1e5,  e.longitude / 1e5,  text(e.name),
            text(region.name), text(country.name), text(country.code)};
}

std::optional<PlaceIndex::Place> PlaceIndex::nearest(double latitude, double longitude, double maxMetres) const
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::abs(latitude) > 90 || maxMetres < 0) {
        return std::nullopt;
    }
    // Cell columns are whole degrees in an int: a longitude wound round many
    // times would not fit one.
    longitude = std::remainder(longitude, 360.0);
    // The cells that a circle of maxMetres around the point can touch.
    const double reach = std::min(maxMetres / kEarthRadius, std::numbers::pi);
    const int firstRow = rowOf(latitude - degrees(reach));
    const int lastRow = rowOf(latitude + degrees(reach));
    const double polar = std::cos(radians(latitude));
    // A circle that takes in a pole touches every meridian. These tests also keep the quotient
    // below under 1, where asin is defined.
    const bool allColumns =
        latitude + degrees(reach) >= 90 || latitude - degrees(reach) <= -90 || std::sin(reach) >= polar;
    // Meridians draw together towards the poles: 100 km is about 0.9 degrees of latitude, but at
    // latitude 60 about 1.8 degrees of longitude to each side. Around longitude 10 that runs from
    // 8.2 to 11.8, which makes four columns starting at 8.
    const double spread = allColumns ? 180 : degrees(std::asin(std::sin(reach) / polar));
    const int firstColumn = static_cast<int>(std::floor(longitude - spread));
    const int columns =
        allColumns ? kColumns : std::min(kColumns, static_cast<int>(std::floor(longitude + spread)) - firstColumn + 1);

    const Entry* best = nullptr;
    double bestDistance = maxMetres;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int i = 0; i < columns; ++i) {
            const int cell = row * kColumns + columnOf(firstColumn + i);
            for (auto k = cells_[cell]; k < cells_[cell + 1]; ++k) {
                const auto& e = places_[k];
                const double d = sphereDistance(latitude, longitude, e.latitude / 1e5, e.longitude / 1e5);
                // Equality admits a place exactly maxMetres away; of two equally near places the
                // later one wins.
                if (d <= bestDistance) {
                    best = &e;
                    bestDistance = d;
                }
            }
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return place(*best);
}

}  // namespace platform
