/*
 * Parses a binary map file into flat arrays and answers which labels to draw. Sections are read in
 * turn; the points of all shapes go into one array, and each Shape refers to its run by index,
 * with bounds for the whole and for chunks of it. fromBytes() builds the label grid only after
 * parsing succeeds, as the grid holds indices into the finished label list. Labels must arrive in
 * order of first zoom, which labels() relies on to stop early in a cell. Once loaded, the data is
 * handed out as const.
 */
#include "platform/tiles/basemap/BasemapData.h"

#include "platform/ByteReader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <numbers>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kMagic{"FCBASE1\0", 8};
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024 * 1024;
// At this latitude the projection reaches 0 or 1, making the world square; nearer the poles it
// would run off towards infinity, so worldPoint() clamps.
constexpr double kMaxLatitude = 85.05112877980659;

enum SectionKind : std::uint8_t { kLand = 1, kBorders = 2, kLabels = 3, kLakes = 4, kRivers = 5, kUrbanAreas = 6 };

QPointF worldPoint(double longitude, double latitude)
{
    const double phi = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    return {(longitude + 180) / 360, 0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi)};
}

}  // namespace

// The file's fields, with its points as world points.
class BasemapData::Reader : public ByteReader {
public:
    using ByteReader::ByteReader;

    // A point in 1e-5 degrees, as a world point; out of range fails.
    QPointF point()
    {
        const double longitude = number<std::int32_t>() / 1e5;
        const double latitude = number<std::int32_t>() / 1e5;
        if (std::abs(longitude) > 180 || std::abs(latitude) > 90)
            fail();
        return worldPoint(longitude, latitude);
    }
};

std::shared_ptr<const BasemapData> BasemapData::load(const std::filesystem::path& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxFileBytes)
        return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return nullptr;
    return fromBytes(bytes);
}

std::shared_ptr<const BasemapData> BasemapData::fromBytes(const std::string& bytes)
{
    auto data = std::shared_ptr<BasemapData>(new BasemapData);
    if (!data->parse(bytes))
        return nullptr;
    data->indexLabels();
    return data;
}

std::shared_ptr<const BasemapData> BasemapData::shared(const std::filesystem::path& file)
{
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<const BasemapData>> loaded;
    std::lock_guard lock(mutex);
    // The lock is held while loading, so a second thread asking for the same file waits for the
    // result instead of reading it too.
    auto [it, added] = loaded.try_emplace(file);
    if (added)
        it->second = load(file);
    return it->second;
}

std::vector<BasemapData::Shape>* BasemapData::shapesOf(std::uint8_t kind, std::uint8_t detail)
{
    if (detail > kDetailed)
        return nullptr;
    switch (kind) {
    case kLand:
        return &land_[detail];
    case kBorders:
        return &borders_[detail];
    case kLakes:
        return &lakes_;
    case kRivers:
        return &rivers_;
    case kUrbanAreas:
        return &urbanAreas_;
    default:
        return nullptr;
    }
}

bool BasemapData::parse(const std::string& bytes)
{
    Reader r(bytes);
    if (r.bytes(kMagic.size()) != kMagic)
        return false;
    for (auto sections = r.count(6); sections > 0 && !r.failed(); --sections) {
        const auto kind = r.number<std::uint8_t>();
        const auto detail = r.number<std::uint8_t>();
        if (kind == kLabels) {
            for (auto n = r.count(12); n > 0 && !r.failed(); --n) {
                Label label;
                label.world = r.point();
                label.zooms = r.number<std::uint16_t>();
                // The lowest set bit: zooms of 112 (bits 4 to 6) gives 4. With no bit set, 16 lies
                // beyond kLastLabelZoom, so the label is never shown.
                label.firstZoom = static_cast<std::uint8_t>(label.zooms ? std::countr_zero(label.zooms) : 16);
                // The order is required across label sections too, since all of them feed labels_.
                if (!labels_.empty() && label.firstZoom < labels_.back().firstZoom)
                    r.fail();
                label.sizeClass = std::min<std::uint8_t>(r.number<std::uint8_t>(), 2);
                const std::string_view name = r.bytes(r.number<std::uint8_t>());
                label.name = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
                labels_.push_back(std::move(label));
            }
            continue;
        }
        std::vector<Shape>* shapes = shapesOf(kind, detail);
        if (!shapes) {
            r.fail();
            break;
        }
        const bool rings = kind != kBorders && kind != kRivers;
        for (auto n = r.count(4); n > 0 && !r.failed(); --n) {
            Shape shape = readShape(r, rings);
            if (shape.count >= 2)
                shapes->push_back(shape);
        }
    }
    return !r.failed() && r.atEnd();
}

// The file keeps longitudes within 180 degrees, so a shape crossing the
// antimeridian jumps across the whole world there. Its points are read as
// one run instead, going on past the world's edge, and a ring that goes
// round a pole (Antarctica) is closed along the world's edge at that pole.
BasemapData::Shape BasemapData::readShape(Reader& r, bool ring)
{
    Shape shape;
    shape.first = static_cast<std::uint32_t>(points_.size());
    shape.count = r.count(8);
    double shift = 0;
    for (std::uint32_t i = 0; i < shape.count; ++i) {
        QPointF p = r.point();
        if (i > 0) {
            // A step of more than half the world is taken as a crossing. Going from 179 to -179
            // degrees, x drops from 0.997 to 0.003, so shift becomes 1 and the point lands at
            // 1.003.
            const double step = p.x() + shift - points_.back().x();
            shift += step > 0.5 ? -1 : step < -0.5 ? 1 : 0;
        }
        p.rx() += shift;
        points_.push_back(p);
    }
    if (ring && shape.count >= 3) {
        const QPointF start = points_[shape.first];
        const QPointF end = points_.back();
        // Ends more than half a world apart mean the ring ran all the way round. y grows
        // southwards, so a mean above 0.5 picks the south edge. The two added points lead from the
        // end to that edge and along it to the start's x; the implicit closing side does the rest.
        if (std::abs(end.x() - start.x()) > 0.5) {
            double middle = 0;
            for (std::uint32_t i = 0; i < shape.count; ++i)
                middle += points_[shape.first + i].y() / shape.count;
            const double pole = middle > 0.5 ? 1 : 0;
            points_.emplace_back(end.x(), pole);
            points_.emplace_back(start.x(), pole);
            shape.closing = 2;
            shape.count += 2;
        }
    }
    shape.firstChunk = static_cast<std::uint32_t>(chunks_.size());
    // A count of 150, closing points included, gives chunks of 64, 64 and 22.
    for (std::uint32_t i = 0; i < shape.count; i += kChunkPoints)
        chunks_.push_back(boundsOf(shape.first + i, std::min(shape.count - i, kChunkPoints)));
    shape.bounds = boundsOf(shape.first, shape.count);
    return shape;
}

QRectF BasemapData::boundsOf(std::uint32_t first, std::uint32_t count) const
{
    // Start values sit at the opposite ends of the expected range, so the first point replaces
    // them; x may run from -1 to 2 after a shift.
    double west = 2, north = 1, east = -1, south = 0;
    for (std::uint32_t i = first; i < first + count; ++i) {
        const QPointF p = points_[i];
        west = std::min(west, p.x());
        east = std::max(east, p.x());
        north = std::min(north, p.y());
        south = std::max(south, p.y());
    }
    return QRectF(QPointF(west, north), QPointF(east, south));
}

void BasemapData::indexLabels()
{
    cells_.assign(kCells * kCells, {});
    for (std::uint32_t i = 0; i < labels_.size(); ++i) {
        const QPointF at = labels_[i].world;
        const int cx = std::clamp(static_cast<int>(at.x() * kCells), 0, kCells - 1);
        const int cy = std::clamp(static_cast<int>(at.y() * kCells), 0, kCells - 1);
        cells_[cy * kCells + cx].push_back(i);
    }
}

std::vector<const BasemapData::Label*> BasemapData::labels(const QRectF& world, int zoom, double margin) const
{
    std::vector<const Label*> found;
    if (cells_.empty())
        return found;
    const QRectF area = world.adjusted(-margin, -margin, margin, margin);
    // Clamping also sends an area past the world's edge to the outermost cells, where the
    // contains() test below rejects what does not lie in it.
    const int firstX = std::clamp(static_cast<int>(std::floor(area.left() * kCells)), 0, kCells - 1);
    const int lastX = std::clamp(static_cast<int>(std::floor(area.right() * kCells)), 0, kCells - 1);
    const int firstY = std::clamp(static_cast<int>(std::floor(area.top() * kCells)), 0, kCells - 1);
    const int lastY = std::clamp(static_cast<int>(std::floor(area.bottom() * kCells)), 0, kCells - 1);
    // Zoom 12 shows the labels of zoom 9.
    const int shownZoom = std::min(zoom, kLastLabelZoom);
    std::vector<std::uint32_t> picked;
    for (int cy = firstY; cy <= lastY; ++cy) {
        for (int cx = firstX; cx <= lastX; ++cx) {
            for (const std::uint32_t i : cells_[cy * kCells + cx]) {
                // Cells keep ascending label order, so all later entries start at least as late.
                if (labels_[i].firstZoom > shownZoom)
                    break;
                // The set of zooms may have gaps, so the bit is tested as well as the first zoom.
                if ((labels_[i].zooms >> shownZoom & 1) && area.contains(labels_[i].world))
                    picked.push_back(i);
            }
        }
    }
    // Labels were gathered cell by cell; ascending indices restore the file's order over the whole
    // area.
    std::sort(picked.begin(), picked.end());
    for (const std::uint32_t i : picked)
        found.push_back(&labels_[i]);
    // The pointers lead into labels_ and last only as long as this object.
    return found;
}

}  // namespace platform
