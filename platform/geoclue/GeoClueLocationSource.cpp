/*
 * Ties one location source to a GeoClue client through a shared inbox, notifying the client when
 * updating changes.
 */
#include "platform/geoclue/GeoClueLocationSource.h"

namespace platform {

GeoClueLocationSource::GeoClueLocationSource(std::shared_ptr<GeoClueClient> client)
    : client_(std::move(client)), inbox_(std::make_shared<GeoClueClient::Inbox>())
{
    client_->subscribe(inbox_);
}

GeoClueLocationSource::~GeoClueLocationSource()
{
    // Cleared first, so that whoever still holds the inbox finds no delegate to call.
    inbox_->delegate = nullptr;
    client_->unsubscribe(inbox_);
}

void GeoClueLocationSource::updating(bool on)
{
    if (inbox_->updatingLocation == on)
        return;
    inbox_->updatingLocation = on;
    client_->updatesChanged();
}

}  // namespace platform
