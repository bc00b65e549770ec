#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The shipped offline map (made by tools/make-basemap): land rings and
// border lines at three scales, lakes, rivers and urban areas at one, and
// place labels, held in Web Mercator world coordinates (0 to 1 from the west
// and from the north) for drawing at any zoom. A shape that crosses the
// antimeridian runs on past the world's east or west edge (x beyond 0 to
// 1), so a tile there draws it a world's width over as well.
class BasemapData {
public:
    // Coarse geometry serves the world views, fine the continents, detailed
    // the regions.
    enum Detail { kCoarse = 0, kFine = 1, kDetailed = 2 };

    struct Shape {
        std::uint32_t first = 0;  // into points()
        std::uint32_t count = 0;
        // The last points of a ring round a pole, which close it along the
        // world's edge: not part of its coast.
        std::uint32_t closing = 0;
        QRectF bounds;
        // Into chunks(): the bounds of each kChunkPoints of its points in turn.
        std::uint32_t firstChunk = 0;
    };
    static constexpr std::uint32_t kChunkPoints = 64;
    struct Label {
        QPointF world;
        QString name;
        std::uint16_t zooms = 0;  // bit z: shown at zoom z
        std::uint8_t firstZoom = 0;
        std::uint8_t sizeClass = 0;  // 0 town, 1 city, 2 city of a million
    };

    // The data of the file, or null when it is missing or malformed.
    static std::shared_ptr<const BasemapData> load(const std::filesystem::path& file);
    static std::shared_ptr<const BasemapData> fromBytes(const std::string& bytes);
    // As load(), but each file is read once per process; a file that could
    // not be read stays null.
    static std::shared_ptr<const BasemapData> shared(const std::filesystem::path& file);

    const std::vector<QPointF>& points() const { return points_; }
    const std::vector<QRectF>& chunks() const { return chunks_; }
    const std::vector<Shape>& land(Detail detail) const { return land_[detail]; }
    const std::vector<Shape>& borders(Detail detail) const { return borders_[detail]; }
    // Rings (an island in a lake is one too) and lines.
    const std::vector<Shape>& lakes() const { return lakes_; }
    const std::vector<Shape>& rivers() const { return rivers_; }
    const std::vector<Shape>& urbanAreas() const { return urbanAreas_; }

    // The labels near a world rectangle that are shown at `zoom`, those of
    // the biggest places first. `margin` widens the rectangle by a fraction
    // of the world, for names that reach in from outside.
    std::vector<const Label*> labels(const QRectF& world, int zoom, double margin) const;
    std::size_t labelCount() const { return labels_.size(); }

    static constexpr int kLastLabelZoom = 9;

private:
    class Reader;
    bool parse(const std::string& bytes);
    // Where a section of shapes goes; null for a kind or detail not known.
    std::vector<Shape>* shapesOf(std::uint8_t kind, std::uint8_t detail);
    Shape readShape(Reader& r, bool ring);
    QRectF boundsOf(std::uint32_t first, std::uint32_t count) const;
    void indexLabels();

    std::vector<QPointF> points_;
    std::vector<QRectF> chunks_;
    std::vector<Shape> land_[3];
    std::vector<Shape> borders_[3];
    std::vector<Shape> lakes_;
    std::vector<Shape> rivers_;
    std::vector<Shape> urbanAreas_;
    std::vector<Label> labels_;  // by first zoom, then size
    // Label indices per cell of a 64 x 64 grid over the world, each in the
    // labels' own order.
    static constexpr int kCells = 64;
    std::vector<std::vector<std::uint32_t>> cells_;
};

}  // namespace platform
