// The map's frames over drawn tiles that offer names, as vector tiles do:
// a pan, whose names are only copied, and a pinch, which lays them out and
// draws them afresh.
#include "platform/ManualRunLoop.h"
#include "platform/SharedServices.h"
#include "platform/WorkQueue.h"
#include "ui/main/GoogleMapView.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// namesOf() writes its ranges out against this side (472, 492, 512), so a new value here needs new
// numbers there.
constexpr int kSide = 512;  // two pixels a point
// Street names of a town: one of 96, so that few repeat near by.
const std::array<const char*, 12> kStreetNames{"Mill",   "Church", "Brook",  "Station", "Quarry",  "High",
                                               "Meadow", "Alder",  "Bridge", "Forge",   "Orchard", "Linden"};
const std::array<const char*, 8> kStreetKinds{"Lane", "Street", "Road", "Way", "Close", "Drive", "Row", "Hill"};
const std::array<const char*, 6> kPlaces{"Talheim", "Oberau", "Steinbach", "Mühlgrund", "Westerby", "Lindenfeld"};

// Forty names a tile, as a town's tiles offer them: four places, two peaks,
// two lakes and thirty-two streets, each along a gently bending line.
std::vector<platform::MapLabel> namesOf(platform::TileKey key)
{
    // Seeded by column and row alone, so a tile offers the same names each time it is asked for,
    // in every run. All draws come from this one generator in order: adding or moving one changes
    // those after it.
    std::mt19937 random(static_cast<unsigned>(key.x * 7919 + key.y));
    const auto within = [&](int from, int to) { return static_cast<float>(from + random() % (to - from)); };
    std::vector<platform::MapLabel> names;
    using Kind = platform::MapLabel::Kind;
    // within(40, 472) gives whole pixels from 40 to 471, which keeps the anchor at least 40 pixels
    // from each edge of the tile.
    for (int i = 0; i < 4; ++i)
        names.push_back({Kind::Place,
                         kPlaces[random() % kPlaces.size()],
                         80,
                         {{within(40, 472), within(40, 472)}},
                         30,
                         0xff222222,
                         0xffffffff});
    for (int i = 0; i < 2; ++i)
        names.push_back({Kind::Peak,
                         "Hochkopf " + std::to_string(1200 + random() % 1500) + " m",
                         60,
                         {{within(20, 492), within(20, 492)}},
                         24,
                         0xff553311,
                         0xffffffff});
    for (int i = 0; i < 2; ++i)
        names.push_back(
            {Kind::Water, "Lake Lumen", 50, {{within(40, 472), within(40, 472)}}, 24, 0xff2255aa, 0xddffffff});
    for (int i = 0; i < 32; ++i) {
        std::vector<std::pair<float, float>> path{{within(0, 512), within(0, 512)}};
        double heading = within(0, 360) * std::numbers::pi / 180;
        for (int step = 0; step < 4; ++step) {
            heading += within(-15, 15) * std::numbers::pi / 180;
            const auto [x, y] = path.back();
            // A step is 90 pixels long unless the clamp holds it to the tile: from x = 480 heading
            // along x it would reach 570 and stops at 512. The start and four steps make five
            // points, at most 360 pixels of line.
            path.emplace_back(std::clamp(x + 90 * static_cast<float>(std::cos(heading)), 0.0f, 512.0f),
                              std::clamp(y + 90 * static_cast<float>(std::sin(heading)), 0.0f, 512.0f));
        }
        std::string street = kStreetNames[random() % kStreetNames.size()];
        street += std::string(" ") + kStreetKinds[random() % kStreetKinds.size()];
        // The third value runs from 10 to 19 and starts over, so i = 31 gives 11; it stays below
        // the 50, 60 and 80 of the other kinds.
        names.push_back({Kind::Road, std::move(street), 10 + i % 10, std::move(path), 22, 0xff333333, 0xffffffff});
    }
    return names;
}

// Drawn tiles with their names, given at once.
class NamedTiles : public platform::TileSource {
public:
    // Calls done before it returns, on the caller's thread, so there is no work left for the stop
    // token to cancel. The key decides only the names; the picture is the same for every tile.
    void request(platform::TileKey key, std::stop_token, Done done) override
    {
        QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(242, 239, 233));
        QPainter painter(&image);
        painter.setPen(QPen(Qt::white, 14));
        // Lines fall at 64, 192, 320 and 448. The next tile's first is at 512 + 64 = 576, again
        // 128 further, so the grid runs on evenly across tile edges.
        for (int line = 64; line < kSide; line += 128) {
            painter.drawLine(0, line, kSide, line);
            painter.drawLine(line, 0, line, kSide);
        }
        painter.end();
        platform::Tile tile;
        tile.status = platform::Tile::Status::Ready;
        tile.size = kSide;
        // A row is 512 * 4 = 2048 bytes, a multiple of four, so QImage adds no padding and the
        // rows can be read as one run of 512 * 512 values. They are copied because the image ends
        // with this call.
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
        tile.pixels.assign(pixels, pixels + kSide * kSide);
        tile.labels = namesOf(key);
        done(std::move(tile));
    }
    int maxZoom() const override { return 20; }
    std::string attribution() const override { return "© OpenStreetMap contributors"; }
};

// A 375 x 667 point map at 2 pixels per point (750 x 1334 pixels), every
// tile it shows and the ring round them held.
struct NamedMap {
    NamedMap()
    {
        services.mainLoop = &loop;
        services.workQueue = &work;
        services.screen = {375, 667, 2};
        services.tileSources = [](platform::MapViewKind, platform::MapLook) { return std::make_shared<NamedTiles>(); };
        shared.emplace(services);
        map = std::make_unique<GoogleMapView>(services);
        map->setFrame({0, 0, 375, 667});
        map->setCamera(home);
        image = QImage(750, 1334, QImage::Format_ARGB32_Premultiplied);
        // A fixed number of rounds does here, with no wait on a pending count, as NamedTiles
        // answers inside the request itself. Each round draws and then runs what is queued on the
        // loop.
        for (int draw = 0; draw < 3; ++draw) {
            map->render(&image);
            loop.runPending();
        }
    }

    const GoogleCameraPosition home = GoogleCameraPosition::cameraWithLatitude(47.37, 8.54, 15);
    platform::ManualRunLoop loop;
    platform::WorkQueue work{1};
    platform::Services services;
    std::optional<platform::SharedServicesScope> shared;
    // Declared after the loop, the queue, the services and the shared scope, so it is destroyed
    // before them.
    std::unique_ptr<GoogleMapView> map;
    QImage image;
};

void BM_MapPanFrameWithNames(benchmark::State& state)
{
    NamedMap scene;
    bool east = false;
    for (auto _ : state) {
        // Ten points each way, within the tiles held.
        GoogleCameraPosition moved = scene.home;
        // At zoom 15 the world is 256 * 32768 = 8388608 points wide, so ten points are about
        // 0.00043 degrees. The frames alternate between both sides of home, 20 points or 40 pixels
        // apart.
        moved.target.longitude += (east ? 10 : -10) * 360 / (256 * std::exp2(15.0));
        east = !east;
        scene.map->setCamera(moved);
        scene.map->render(&scene.image);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
    // Read after the loop, so it gives the number of names shown in the last frame.
    state.counters["names"] = static_cast<double>(scene.map->tiles().shownLabels().size());
}
BENCHMARK(BM_MapPanFrameWithNames)->Unit(benchmark::kMillisecond);

void BM_MapPinchFrameWithNames(benchmark::State& state)
{
    NamedMap scene;
    bool in = false;
    for (auto _ : state) {
        GoogleCameraPosition zoomed = scene.home;
        // Alternates between zoom 15 and 15.2, a change of scale of about 1.15. The first frame
        // keeps the zoom the constructor drew at; each later one differs from the frame before it,
        // so names placed for that frame do not fit as they are.
        zoomed.zoom += in ? 0.2f : 0;
        in = !in;
        scene.map->setCamera(zoomed);
        scene.map->render(&scene.image);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}
BENCHMARK(BM_MapPinchFrameWithNames)->Unit(benchmark::kMillisecond);

}  // namespace
