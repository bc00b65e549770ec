#include "ui/main/WeatherPresenter.h"

#include "ui/main/ReadoutsPresenter.h"

namespace {

constexpr float kWeatherSpinRepeats = 100000;

}  // namespace

WeatherPresenter::WeatherPresenter(const platform::Services& services, const MainScreenViews& views,
                                   ShellState& shell, const std::shared_ptr<HKCoreBase>& hub,
                                   LocationCheck& locationCheck)
    : loop_(services.loop()), views_(views), shell_(shell), hub_(hub), locationCheck_(locationCheck)
{
}

WeatherPresenter::~WeatherPresenter() { close(); }

void WeatherPresenter::close() { handoff_->close(); }

void WeatherPresenter::btnRefreshWeatherTap(SpinningButton* sender)
{
    if (!locationCheck_.checkLocationService(views_.root))
        return;
    shell_.btnRefresh = sender;
    sender->setSelected(true);
    ReadoutsPresenter::runSpinAnimationOnView(sender, 0.5, 1, kWeatherSpinRepeats);
    hub_->refreshWeatherInfo();
}

void WeatherPresenter::weatherUpdated(std::shared_ptr<const HKWeatherObject> weather)
{
    if (loop_.isMainThread()) {
        weatherUpdate(weather);
        return;
    }
    // Not the loop's postAndWait: a screen that closes must release this thread.
    handoff_->performAndWait(loop_, [this, weather] { weatherUpdate(weather); });
}

void WeatherPresenter::weatherUpdate(std::shared_ptr<const HKWeatherObject> weather)
{
    if (shell_.btnRefresh) {
        shell_.btnRefresh->setSelected(false);
        shell_.btnRefresh->removeAllAnimations();
    }
    updateWeatherViewLabels(std::move(weather));
}

void WeatherPresenter::updateWeatherViewLabels(std::shared_ptr<const HKWeatherObject> weather)
{
    const MainScreenViews& v = views_;
    if (weather && !weather->isEmpty())
        return;
    if (!v.weatherViewCityLabel->text().isEmpty())
        return;
    for (PointLabel* label : {v.weatherViewCityLabel, v.weatherViewUpdatedDateLabel, v.weatherViewDescriptionLabel,
                              v.weatherViewTempLabel, v.weatherViewTempTypeLabel, v.weatherViewLowLabel,
                              v.weatherViewHighLabel})
        label->setText({});
    v.weatherViewChillLabel->setText("Chill: ");
    v.weatherViewDirectionLabel->setText("Dir.:");
    v.weatherViewHumidityLabel->setText("Humidity:");
    v.weatherViewRisingLabel->setText("Barometric pressure state:");
    v.weatherViewSpeedLabel->setText("Wind:");
    v.weatherViewPressureLabel->setText("Pressure:");
    v.weatherViewVisibilityLabel->setText("Visibility:");
    v.weatherViewSunriseLabel->setText("Sunrise:");
    v.weatherViewSunsetLabel->setText("Sunset:");
}
