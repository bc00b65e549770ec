#include "platform/SharedServices.h"
#include "ui/kit/PointLabel.h"
#include "ui/main/Images.h"
#include "ui/main/RotatingImageView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QThreadPool>

#include <sys/resource.h>

namespace {

// What one frame of a turning compass draws, on a 375-point screen at 3
// pixels per point: the card, and a read-out label that overlaps it.
constexpr double kScale = 3;
constexpr double kCard = 257.8;

// The views read their pixels per point from the shared services.
platform::Services screenAt(double scale)
{
    platform::Services services;
    services.screen = {375, 812, scale};
    return services;
}

// Qt's raster engine hands large fills to its thread pool, which the
// benchmark's own CPU time (the calling thread's) does not see: the whole
// process's, per iteration, is the figure that counts.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class ProcessCpu {
public:
    explicit ProcessCpu(benchmark::State& state) : state_(state), start_(processCpuSeconds()) {}
    ~ProcessCpu()
    {
        state_.counters["process_cpu_us"] = benchmark::Counter(
            (processCpuSeconds() - start_) * 1e6, benchmark::Counter::kAvgIterations);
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
    RotatingImageView card;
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

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the windowed app runs its fills.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
