/*
 * Opens a map file by its extension and builds the tile sources that serve it. Both openers read
 * the file's description first and then branch on what its tiles are: vector tiles go to
 * drawVectorTiles, which makes a source for each look it draws and one for the hybrid overlay,
 * while images get a single source that all looks share. The sources hold the stored tiles or
 * archive through shared pointers. An opener that gives up returns null and leaves its reason in
 * `why`.
 */
#include "platform/tiles/mbtiles/MapFile.h"

#include "platform/tiles/TileImage.h"
#include "platform/tiles/mbtiles/MbtilesStoredTiles.h"
#include "platform/tiles/mbtiles/MbtilesTileSource.h"
#include "platform/tiles/vector/PmtilesArchive.h"
#include "platform/tiles/vector/VectorSchemas.h"
#include "platform/tiles/vector/VectorTileSource.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Worded to follow a file's path, since MapsFolder logs the path, a space and then this text.
const char* const kOtherSchema = "holds vector tiles of another schema than OpenMapTiles or Protomaps";

// Needs `file.path` and `file.info` filled in beforehand, as both are copied into the sources
// here; `info.schema` must hold a value, because it is dereferenced unchecked.
void drawVectorTiles(MapFile& file, const Services& services, std::shared_ptr<const StoredTiles> tiles,
                     const MapDrawing& drawing)
{
    const VectorTileSource::File vector{file.path.string(), std::move(tiles),  *file.info.schema,
                                        file.info.minZoom,  file.info.maxZoom, file.info.attribution};
    const auto drawn = [&](MapLook look) {
        return std::make_shared<VectorTileSource>(services, vector, drawing.basemap, look, drawing.pixels);
    };
    // The slots not named here stay null, so `tiles()` returns null for the satellite and hybrid
    // looks.
    for (const MapLook look : {MapLook::Standard, MapLook::Terrain})
        file.byLook[static_cast<std::size_t>(look)] = drawn(look);
    file.hybridOverlay = drawn(MapLook::Hybrid);
    file.deepestZoom = VectorTileSource::kMaxZoom;
}

std::shared_ptr<MapFile> openMbtiles(const Services& services, const std::filesystem::path& path,
                                     const MapDrawing& drawing, std::string& why)
{
    auto info = readMbtilesInfo(path, why);
    if (!info)
        return nullptr;
    auto file = std::make_shared<MapFile>();
    file->path = path;
    file->info = *info;
    // A schema marks the file as vector tiles; without one its tiles are served as images.
    if (info->schema) {
        drawVectorTiles(*file, services, std::make_shared<MbtilesStoredTiles>(path), drawing);
    } else {
        // Fills the four slots with copies of one pointer, so changing the look keeps the same
        // source.
        file->byLook.fill(std::make_shared<MbtilesTileSource>(services, path, info->attribution));
        file->deepestZoom = info->maxZoom;
    }
    return file;
}

// A PMTiles archive's images, handed on decoded as MBTiles' are.
class PmtilesImageSource final : public TileSource {
public:
    PmtilesImageSource(const Services& services, std::shared_ptr<const PmtilesArchive> archive, std::string attribution)
        : services_(services), archive_(std::move(archive)), attribution_(std::move(attribution))
    {
    }

    void request(TileKey key, std::stop_token stop, Done done) override
    {
        // The job captures the archive's shared pointer rather than `this`, so the archive
        // outlives a source that is released while the job waits.
        services_.work().post([archive = archive_, key, stop = std::move(stop), done = std::move(done)] {
            if (stop.stop_requested())
                return;
            Tile tile = decoded(archive->stored(key));
            if (!stop.stop_requested())
                done(std::move(tile));
        });
    }
    int maxZoom() const override { return archive_->header().maxZoom; }
    std::string attribution() const override { return attribution_; }

private:
    static Tile decoded(Tile stored)
    {
        // Tiles that are not ready keep their status and pass through untouched; only a ready one
        // has bytes to decode.
        if (stored.status != Tile::Status::Ready)
            return stored;
        if (auto image = decodeTileImage(stored.encoded))
            return std::move(*image);
        Tile failed;
        failed.status = Tile::Status::Failed;
        failed.error = "not a PNG or JPEG image";
        return failed;
    }

    const Services& services_;
    std::shared_ptr<const PmtilesArchive> archive_;
    std::string attribution_;
};

// The tile of the archive's centre, for the layers of an archive whose
// metadata lists none.
TileKey centreTile(const PmtilesHeader& header)
{
    const int z = std::clamp(header.centerZoom, header.minZoom, header.maxZoom);
    const double tiles = std::exp2(z);
    // Web Mercator runs to infinity at the poles, so the latitude is held within 85 degrees to
    // keep the tangent and logarithm finite.
    const double latitude = std::clamp(header.centerLatitude, -85.0, 85.0) * std::numbers::pi / 180;
    const double y = (1 - std::log(std::tan(latitude) + 1 / std::cos(latitude)) / std::numbers::pi) / 2;
    // Keeps the cell inside the grid: at zoom 1 longitude 180 gives 1 * 2 = 2, which becomes 1,
    // the last column. Longitude 0 gives 0.5 * 2 = 1.
    const auto cell = [tiles](double at) { return static_cast<int>(std::clamp(at * tiles, 0.0, tiles - 1)); };
    return {z, cell((header.centerLongitude + 180) / 360), cell(y)};
}

std::shared_ptr<MapFile> openPmtiles(const Services& services, const std::filesystem::path& path,
                                     const MapDrawing& drawing, std::string& why)
{
    std::shared_ptr<const PmtilesArchive> archive = PmtilesArchive::open(path, why);
    if (!archive)
        return nullptr;
    const PmtilesHeader& header = archive->header();
    auto file = std::make_shared<MapFile>();
    file->path = path;
    file->info.bounds = {header.west, header.south, header.east, header.north};
    file->info.minZoom = std::min(header.minZoom, MbtilesInfo::kMaxZoom);
    file->info.maxZoom = std::min(header.maxZoom, MbtilesInfo::kMaxZoom);
    std::string error;
    const std::string json = archive->metadata(error);
    // With exceptions off, broken JSON yields a discarded value that is not an object, so the
    // attribution just stays empty and the file can still open.
    const auto metadata = nlohmann::json::parse(json, nullptr, false);
    if (metadata.is_object() && metadata.contains("attribution") && metadata["attribution"].is_string())
        file->info.attribution = attributionText(metadata["attribution"].get<std::string>());
    switch (header.tileType) {
    case PmtilesTileType::Mvt: {
        auto names = vectorLayerNames(json);
        // Falls back on one real tile, read now, because the schema is told from layer names and
        // drawing cannot start without it.
        if (names.empty())
            names = vectorLayerNamesOfTile(archive->stored(centreTile(header)).encoded);
        file->info.schema = vectorSchemaOf(names);
        if (!file->info.schema) {
            why = kOtherSchema;
            return nullptr;
        }
        drawVectorTiles(*file, services, archive, drawing);
        return file;
    }
    case PmtilesTileType::Png:
    case PmtilesTileType::Jpeg:
        // The attribution is copied into the source, so it has to be set before this point.
        file->byLook.fill(std::make_shared<PmtilesImageSource>(services, archive, file->info.attribution));
        file->deepestZoom = file->info.maxZoom;
        return file;
    default:
        why = "holds tiles of type " + std::to_string(static_cast<int>(header.tileType)) +
              "; only vector tiles, PNG and JPEG are shown";
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<MapFile> openMapFile(const Services& services, const std::filesystem::path& path,
                                     const MapDrawing& drawing, std::string& why)
{
    if (path.extension() == ".pmtiles")
        return openPmtiles(services, path, drawing, why);
    return openMbtiles(services, path, drawing, why);
}

}  // namespace platform
