#include "bench/ui/ProcessCpu.h"
#include "platform/SharedServices.h"
#include "ui/kit/PointLabel.h"
#include "ui/main/ArcView.h"
#include "ui/main/Images.h"
#include "ui/main/RotatingImageView.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <numbers>

namespace {

// What one frame of a turning compass draws, on a 375-point screen at 3
// pixels per point: the card, and a read-out label that overlaps it.
constexpr double kScale = 3;
constexpr double kCard = 257.8;
// The turned copies each view keeps.
constexpr std::size_t kKeptBytes = 8 << 20;

// The views read their pixels per point from the shared services.
platform::Services screenAt(double scale)
{
    platform::Services services;
    services.screen = {375, 812, scale};
    return services;
}

class ProcessCpu {
public:
    explicit ProcessCpu(benchmark::State& state) : state_(state), start_(processCpuSeconds()) {}
    ~ProcessCpu()
    {
        state_.counters["process_cpu_us"] =
            benchmark::Counter((processCpuSeconds() - start_) * 1e6, benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    double start_;
};

QImage canvas(const PointView& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void BM_CardFrame(benchmark::State& state)
{
    const platform::Services services = screenAt(kScale);
    const platform::SharedServicesScope scope(services);
    RotatingImageView card(kKeptBytes);
    card.setFrame({0, 0, kCard, kCard});
    card.setImage(Images::named("blueCompass", {kCard, kCard}, kScale));
    QImage image = canvas(card);
    double rotation = 0;
    const ProcessCpu cpu(state);
    for (auto _ : state) {
        rotation += 0.01;
        card.setRotation(rotation);
        card.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_CardFrame)->Unit(benchmark::kMicrosecond);

// One frame of the turning card as the window draws it: the card's circle
// repainted through everything it overlaps, the background and the round
// border under it (which the card keeps as its backdrop), the rose over it
// and, with argument 1, the marked arc. The card comes to rest at a new
// angle on every frame, drawn exactly; BM_CompassTurnFrame draws frames of
// a turn under way instead, swaying over a few degrees as a walker's hand.
void compassFrames(benchmark::State& state, bool turning)
{
    const platform::Services services = screenAt(kScale);
    const platform::SharedServicesScope scope(services);
    PointImageView area;
    area.setFrame({0, 0, 320, 300});
    area.setImage(Images::named("bgBlue", {320, 300}, kScale));
    const double left = (320 - kCard) / 2;
    auto* border = new PointView(&area);
    border->setFrame({left - 4, 20, kCard + 8, kCard + 8});
    border->setBorderWidth(1);
    border->setCornerRadius((kCard + 8) / 2);
    border->setBorderColor(QColor(56, 66, 72));
    auto* card = new RotatingImageView(kKeptBytes, &area);
    card->setFrame({left, 24, kCard, kCard});
    card->keepBackdrop();
    card->setImage(Images::named("blueCompass", {kCard, kCard}, kScale));
    const double rose = kCard * 0.36;
    auto* centre = new RotatingImageView(kKeptBytes, &area);
    centre->setFrame({160 - rose / 2, 24 + kCard / 2 - rose / 2, rose, rose});
    centre->setImage(Images::named("blueRose", {rose, rose}, kScale));
    if (state.range(0)) {
        auto* arc = new ArcView(&area);
        arc->setFrame(card->frame());
        ArcShape shape;
        shape.radius = kCard / 2;
        shape.startRadians = 250 * std::numbers::pi / 180;
        shape.endRadians = 1.5 * std::numbers::pi;
        shape.clockwise = true;
        shape.lineWidth = 10;
        arc->setCircle(shape);
    }
    QImage image = canvas(area);
    const QRegion circle = QRegion(card->rect(), QRegion::Ellipse).translated(card->pos());
    double rotation = 0;
    const ProcessCpu cpu(state);
    long frame = 0;
    for (auto _ : state) {
        if (turning) {
            // Six degrees either way, a frame's turn of a third of a degree.
            rotation = 6 * std::numbers::pi / 180 * std::sin(++frame / 18.0 * std::numbers::pi);
            card->turnThrough(rotation);
            centre->turnThrough(rotation);
        } else {
            rotation += 0.01;
            card->setRotation(rotation);
            centre->setRotation(rotation);
        }
        area.render(&image, card->pos(), circle, QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_CompassFrame(benchmark::State& state) { compassFrames(state, false); }
BENCHMARK(BM_CompassFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CompassTurnFrame(benchmark::State& state) { compassFrames(state, true); }
BENCHMARK(BM_CompassTurnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LabelFrame(benchmark::State& state)
{
    const platform::Services services = screenAt(kScale);
    const platform::SharedServicesScope scope(services);
    PointLabel label;
    label.setFrame({0, 0, 82, 21});
    label.setViewFont({"Arial-BoldMT", 15.234375});
    label.setTextColor(Qt::white);
    label.setText(QString::fromUtf8("48 \u03BCT"));
    QImage image = canvas(label);
    const ProcessCpu cpu(state);
    for (auto _ : state) {
        label.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_LabelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
