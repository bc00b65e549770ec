#pragma once

#include "core/HKCoreBase.h"
#include "platform/Services.h"
#include "ui/logic/MainThreadHandoff.h"
#include "ui/main/LocationCheck.h"
#include "ui/main/MainScreenViews.h"
#include "ui/main/ShellState.h"
#include "ui/main/WeatherTexts.h"
#include "weather/HKWeatherObject.h"

#include <memory>

// The weather tab: the refresh button, which spins until the next answer,
// the labels of the report and the name of the service it came from; while
// the network is switched off, a note that weather needs it instead. Answers
// from the weather client's thread are handled on the main run loop;
// everything else runs there.
class WeatherPresenter {
public:
    // `views` are filled at load; `hub` is the screen's, set by the launch.
    // They, `locationCheck` and `services` outlive the presenter.
    WeatherPresenter(const platform::Services& services, const MainScreenViews& views, ShellState& shell,
                     const std::shared_ptr<HKCoreBase>& hub, LocationCheck& locationCheck);
    ~WeatherPresenter();
    WeatherPresenter(const WeatherPresenter&) = delete;
    WeatherPresenter& operator=(const WeatherPresenter&) = delete;

    // Offline it only shows the note: a refresh would send nothing.
    void btnRefreshWeatherTap(SpinningButton* sender);
    // From any thread; waits until the main run loop has handled the answer,
    // or the presenter is closed.
    void weatherUpdated(std::shared_ptr<const HKWeatherObject> weather);
    void weatherUpdate(std::shared_ptr<const HKWeatherObject> weather);
    void updateWeatherViewLabels(std::shared_ptr<const HKWeatherObject> weather);

    // The network switch changed: the note, or the client's latest report.
    void networkChanged();

    // Releases a waiting weather thread; answers after this are dropped.
    void close();

private:
    void show(const WeatherLines& lines);

    const platform::Services& services_;
    platform::RunLoop& loop_;
    const MainScreenViews& views_;
    ShellState& shell_;
    const std::shared_ptr<HKCoreBase>& hub_;
    LocationCheck& locationCheck_;
    std::shared_ptr<MainThreadHandoff> handoff_ = MainThreadHandoff::create();
};
