/*
 * Keeps the network switch, its stored choice and the views that show it in step. load() applies
 * the choice and a tap reverses it; both end in show(), which reads the state back from the
 * services.
 */
#include "ui/main/NetworkPresenter.h"

#include "ui/kit/PointButton.h"
#include "ui/kit/PointLabel.h"

namespace {

constexpr const char* kOfflineKey = "isOffline";

}  // namespace

NetworkPresenter::NetworkPresenter(const platform::Services& services, const MainScreenViews& views,
                                   std::function<void(bool)> changed)
    : services_(services), views_(views), changed_(std::move(changed))
{
}

void NetworkPresenter::load(const platform::DefaultsStore& standard)
{
    // Can only turn the network off: a stored false leaves it as the services started it.
    if (services_.network && standard.boolForKey(kOfflineKey))
        services_.network->setEnabled(false);
    views_.btnNetwork->setVisible(services_.network != nullptr);
    views_.lblNetwork->setVisible(services_.network != nullptr);
    show();
}

void NetworkPresenter::btnNetworkTap()
{
    if (!services_.network)
        return;
    const bool enabled = !services_.network->isEnabled();
    services_.network->setEnabled(enabled);
    const auto store = platform::DefaultsStore::standardUserDefaults();
    store->setBool(!enabled, kOfflineKey);
    store->synchronize();
    show();
    // Comes last, so that the callback finds the choice stored and the views up to date.
    changed_(enabled);
}

void NetworkPresenter::show()
{
    const bool enabled = services_.networkEnabled();
    views_.btnNetwork->setSelected(enabled);
    views_.lblNetwork->setTextColor(enabled ? QColor(Qt::white) : QColor(150, 150, 150));
}
