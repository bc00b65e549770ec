/*
 * Keeps one inbox subscribed to the shared connection for as long as the object lives, and
 * detaches its delegate at the end.
 */
#include "platform/gpsd/GpsdLocationSource.h"

namespace platform {

GpsdLocationSource::GpsdLocationSource(std::shared_ptr<GpsdConnection> connection)
    : connection_(std::move(connection)), inbox_(std::make_shared<GpsdConnection::Inbox>())
{
    connection_->subscribe(inbox_);
}

GpsdLocationSource::~GpsdLocationSource()
{
    connection_->unsubscribe(inbox_);
    inbox_->delegate = nullptr;
}

}  // namespace platform
