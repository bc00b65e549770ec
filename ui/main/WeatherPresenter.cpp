/*
 * Fills the weather tab's labels from a weather report and runs its refresh button. A tap marks
 * the button, starts its spin and asks the hub for new weather. The report comes back through
 * weatherUpdated, which moves it to the main loop if needed, and weatherUpdate then stops the spin
 * and redraws. Network changes redraw by the same path, from the provider's latest report.
 */
#include "ui/main/WeatherPresenter.h"

#include "ui/main/ReadoutsPresenter.h"

namespace {

// Keeps the spin going while the request is out; weatherUpdate ends it by removing the animations.
constexpr float kWeatherSpinRepeats = 100000;

}  // namespace

WeatherPresenter::WeatherPresenter(const platform::Services& services, const MainScreenViews& views, ShellState& shell,
                                   const std::shared_ptr<HKCoreBase>& hub, LocationCheck& locationCheck)
    : services_(services),
      loop_(services.loop()),
      views_(views),
      shell_(shell),
      hub_(hub),
      locationCheck_(locationCheck)
{
}

WeatherPresenter::~WeatherPresenter() { close(); }

// The queued work captures this presenter, so the hand-off has to be closed before the members go.
// The destructor calls this again after an explicit close.
void WeatherPresenter::close() { handoff_->close(); }

void WeatherPresenter::btnRefreshWeatherTap(SpinningButton* sender)
{
    if (!services_.networkEnabled()) {
        updateWeatherViewLabels(nullptr);
        return;
    }
    if (!locationCheck_.checkLocationService(views_.root))
        return;
    // Stored before the request goes out, so that weatherUpdate can find the button to stop
    // however soon the report comes.
    shell_.btnRefresh = sender;
    sender->setSelected(true);
    ReadoutsPresenter::runSpinAnimationOnView(sender, 0.5, 1, kWeatherSpinRepeats);
    hub_->refreshWeatherInfo();
}

// May be called off the main thread, and then blocks the caller until the labels are updated or
// the hand-off closes.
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

void WeatherPresenter::networkChanged()
{
    updateWeatherViewLabels(hub_ ? hub_->weatherProvider()->getWeather() : nullptr);
}

void WeatherPresenter::updateWeatherViewLabels(std::shared_ptr<const HKWeatherObject> weather)
{
    if (!services_.networkEnabled()) {
        // The report comes back with the network, from the client's latest.
        show(WeatherTexts::offlineLines());
        // The source label is not one of the lines show() sets, so each branch sets it separately.
        views_.weatherViewSourceLabel->setText({});
        return;
    }
    if (!weather || weather->isEmpty()) {
        // The last good report stays on screen.
        if (views_.weatherViewCityLabel->text().isEmpty()) {
            show(WeatherTexts::emptyLines());
            views_.weatherViewSourceLabel->setText({});
        }
        return;
    }
    // The units are read at each call, so a unit switch shows only once the report is drawn again.
    show(WeatherTexts::reportLines(*weather, shell_.isCelsiusUnit, shell_.isKmhUnit));
    const std::string source = hub_ ? hub_->weatherProvider()->attribution() : std::string();
    views_.weatherViewSourceLabel->setText(QString::fromStdString(source));
}

void WeatherPresenter::show(const WeatherLines& lines)
{
    const MainScreenViews& v = views_;
    // These point into the caller's lines, so the table must not outlive the call.
    const std::pair<PointLabel*, const WeatherLine*> labels[] = {
        {v.weatherViewCityLabel, &lines.city},
        {v.weatherViewUpdatedDateLabel, &lines.updatedDate},
        {v.weatherViewDescriptionLabel, &lines.description},
        {v.weatherViewTempLabel, &lines.temp},
        {v.weatherViewTempTypeLabel, &lines.tempType},
        {v.weatherViewLowLabel, &lines.low},
        {v.weatherViewHighLabel, &lines.high},
        {v.weatherViewChillLabel, &lines.chill},
        {v.weatherViewDirectionLabel, &lines.direction},
        {v.weatherViewSpeedLabel, &lines.speed},
        {v.weatherViewHumidityLabel, &lines.humidity},
        {v.weatherViewPressureLabel, &lines.pressure},
        {v.weatherViewRisingLabel, &lines.rising},
        {v.weatherViewVisibilityLabel, &lines.visibility},
        {v.weatherViewSunriseLabel, &lines.sunrise},
        {v.weatherViewSunsetLabel, &lines.sunset},
    };
    for (const auto& [label, line] : labels) {
        // A length of 0 means plain text; with 4, characters 0 to 3 take the scheme's caption
        // colour.
        if (line->captionLength == 0) {
            label->setText(line->text);
            continue;
        }
        AttributedText::Attributes caption;
        caption.color = shell_.weatherLabelColors;
        AttributedText text(line->text);
        text.addAttributes(0, line->captionLength, caption);
        label->setAttributedText(text);
    }
}
