/*
 * Tells whether the position may be used and shows an alert when access is denied. The location
 * source is made at the first check and kept for later ones. Alerts are held by weak pointers that
 * turn null once an alert is deleted, and their answers are told apart by tag and button index.
 */
#include "ui/main/LocationCheck.h"

namespace {

constexpr const char* kLocationMessage =
    "For using app with full functionality you need to enable Location Service. Please go to Settings and turn on "
    "Location Service for this app.";
constexpr int kLocationAlertTag = 2;

}  // namespace

LocationCheck::LocationCheck(const platform::Services& services, AlertViewDelegate* delegate)
    : services_(services), delegate_(delegate)
{
}

bool LocationCheck::checkLocationService(PointView* screen)
{
    if (!locationServices_)
        locationServices_ = services_.makeLocationSource();
    // This exit shows no alert: only a denied authorization does.
    if (!locationServices_ || !locationServices_->locationServicesEnabled())
        return false;
    if (services_.authorization != platform::AuthorizationStatus::Denied)
        return true;
    auto* alert = new AlertView({}, kLocationMessage, delegate_, "Cancel", {"Settings"});
    alert->setTag(kLocationAlertTag);
    alert->show(screen);
    // Drops deleted alerts, so repeated refusals do not grow the list.
    std::erase_if(alerts_, [](const QPointer<AlertView>& shown) { return shown.isNull(); });
    alerts_.emplace_back(alert);
    return false;
}

AlertView* LocationCheck::presentedAlert() const
{
    for (auto alert = alerts_.rbegin(); alert != alerts_.rend(); ++alert) {
        if (*alert && (*alert)->isVisibleAlert())
            return *alert;
    }
    return nullptr;
}

void LocationCheck::alertView(AlertView* alertView, int buttonIndex)
{
    if (alertView->tag() == kLocationAlertTag && buttonIndex == 1 && services_.openApplicationSettings)
        services_.openApplicationSettings();
}
