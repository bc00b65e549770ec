#pragma once

#include "platform/DefaultsStore.h"
#include "platform/Services.h"
#include "ui/main/MainScreenViews.h"

#include <functional>

// The network switch in the status strip. The network is on at launch
// unless the services file, --offline or the user's last choice (kept as
// "isOffline" in the standard defaults store) turned it off. A tap turns it
// over, keeps the choice and tells the screen, which then shows offline data
// or fetches again. Services without a network switch show none. Main run
// loop only.
class NetworkPresenter {
public:
    // `services` and `views` outlive the presenter; `changed` gets the new state.
    NetworkPresenter(const platform::Services& services, const MainScreenViews& views,
                     std::function<void(bool enabled)> changed);

    // At load, with the store that the load reads.
    void load(const platform::DefaultsStore& standard);
    void btnNetworkTap();

private:
    void show();

    const platform::Services& services_;
    const MainScreenViews& views_;
    std::function<void(bool)> changed_;
};
