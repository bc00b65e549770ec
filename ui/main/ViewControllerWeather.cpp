/*
 * Starts a weather refresh from its button and brings the reply back to the main thread. A tap
 * leaves the button spinning while the hub works; weatherUpdated may arrive on another thread and
 * hands over to weatherUpdate, which stops the spin and then looks at the labels.
 */
#include "ui/main/ViewController.h"

namespace {

// At 0.5 s a repeat this lasts 50000 s, nearly 14 hours, so in practice weatherUpdate ends the
// spin.
constexpr float kWeatherSpinRepeats = 100000;

}  // namespace

void ViewController::btnRefreshWeatherTap(SpinningButton* sender)
{
    if (!checkLocationService())
        return;
    btnRefresh_ = sender;
    sender->setSelected(true);
    runSpinAnimationOnView(sender, 0.5, 1, kWeatherSpinRepeats);
    coreBase_->refreshWeatherInfo();
}

void ViewController::weatherUpdated(std::shared_ptr<const HKWeatherObject> weather)
{
    // On the main thread the update runs directly; waiting there for the loop would block the very
    // thread that has to do the work.
    if (loop_.isMainThread()) {
        weatherUpdate(weather);
        return;
    }
    // Not the loop's postAndWait: a screen that closes must release this thread.
    weatherHandoff_->performAndWait(loop_, [this, weather] { weatherUpdate(weather); });
}

void ViewController::weatherUpdate(std::shared_ptr<const HKWeatherObject> weather)
{
    if (btnRefresh_) {
        btnRefresh_->setSelected(false);
        btnRefresh_->removeAllAnimations();
    }
    updateWeatherViewLabels(std::move(weather));
}

void ViewController::updateWeatherViewLabels(std::shared_ptr<const HKWeatherObject> weather)
{
    MainScreenViews& v = views_;
    if (weather && !weather->isEmpty())
        return;
    // A city already on screen means earlier texts are there, and an empty reply must not wipe
    // them.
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
