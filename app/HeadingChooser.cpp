/*
 * Settles in the constructor which back-end sends headings, then dresses each location source
 * passed to withHeadings accordingly. A source whose own headings serve is only given a name for
 * them; another is first joined to a separate heading source. The magnetometer compass and the
 * gpsd connections are made on first need and kept for later sources.
 */
#include "app/HeadingChooser.h"

#include "platform/HeadingSource.h"
#include "platform/Log.h"
#include "platform/compass/CombinedLocationSource.h"
#include "platform/compass/LocationHeadingSource.h"
#include "platform/compass/MagnetometerCompass.h"
#include "platform/compass/MagnetometerHeadingSource.h"
#include "platform/compass/NamedHeadingsSource.h"
#include "platform/demo/DemoLocationSource.h"
#include "platform/gpsd/GpsdConnection.h"
#include "platform/gpsd/GpsdLocationSource.h"
#include "platform/iio/IioMagnetometer.h"
#include "platform/sensorproxy/SensorProxyHeadingSource.h"

namespace {

// The location back-end's own headings serve: nothing to join.
bool ownHeadings(HeadingOption heading, const LocationOption& location)
{
    // A daemon's compass asked for while the location is Auto does not count as its own: the
    // location may be following another source, so the daemon's headings have to be joined
    // separately.
    return heading == HeadingOption::Auto ||
           (heading == HeadingOption::Demo && location.kind == LocationOption::Kind::Demo) ||
           (heading == HeadingOption::Gpsd && location.kind == LocationOption::Kind::Gpsd);
}

// What sends the headings: the chosen back-end, or the location's own, which
// by default are the demo walk's only when the walk itself was asked for.
HeadingOption sender(HeadingOption chosen, const LocationOption& location)
{
    if (chosen != HeadingOption::Auto)
        return chosen;
    // An Auto location counts as gpsd even while the walk stands in, because that walk sends no
    // headings.
    return location.kind == LocationOption::Kind::Demo ? HeadingOption::Demo : HeadingOption::Gpsd;
}

}  // namespace

HeadingChooser::HeadingChooser(const platform::Services& services, const platform::MagneticDeclination& model,
                               const CommandLine& line, std::function<std::shared_ptr<platform::DefaultsStore>()> store)
    : services_(services),
      model_(model),
      location_(line.location),
      store_(std::move(store)),
      sysfsRoot_(line.sysfsRoot.value_or("/sys/bus/iio/devices")),
      chosen_(line.heading)
{
    // Only Auto gives way to the magnetometer found. Without one it stays Auto, which from here on
    // means the location's own headings; a back-end named by the user is kept whether or not it is
    // available.
    if (chosen_ == HeadingOption::Auto && platform::IioMagnetometer(sysfsRoot_).isAvailable())
        chosen_ = HeadingOption::Iio;
    // Worked out after the choice is final: with the demo walk as location, a magnetometer makes
    // this false, and without one Auto resolves to Demo and it is true.
    status_.standIn = sender(chosen_, location_) == HeadingOption::Demo;
}

// Defined here because the header only forward-declares the compass and the daemons, and
// unique_ptr needs the complete type to delete it.
HeadingChooser::~HeadingChooser() = default;

std::unique_ptr<platform::LocationSource> HeadingChooser::withHeadings(std::unique_ptr<platform::LocationSource> fixes)
{
    if (!ownHeadings(chosen_, location_))
        fixes = std::make_unique<platform::CombinedLocationSource>(services_, model_, status_, std::move(fixes),
                                                                   makeHeadingSource());
    return std::make_unique<platform::NamedHeadingsSource>(status_, headingsName(), std::move(fixes));
}

std::string HeadingChooser::headingsName() const
{
    switch (sender(chosen_, location_)) {
    case HeadingOption::Iio:
        return "magnetometer";
    case HeadingOption::SensorProxy:
        return "sensor proxy";
    case HeadingOption::Gpsd:
        return "gpsd compass";
    case HeadingOption::Demo:
    // sender() never returns Auto; the case only completes the switch.
    case HeadingOption::Auto:
        break;
    }
    return "demo compass";
}

std::unique_ptr<platform::HeadingSource> HeadingChooser::makeHeadingSource()
{
    switch (chosen_) {
    case HeadingOption::Iio:
        // One compass serves every magnetometer source, so store_ is called at most once, and not
        // at all if no such source is made.
        if (!compass_) {
            auto device = std::make_unique<platform::IioMagnetometer>(sysfsRoot_);
            // A missing device only leaves out the log line; the compass is still built on it.
            if (device->isAvailable())
                platform::log("magnetometer: " + device->device().string());
            compass_ = std::make_shared<platform::MagnetometerCompass>(services_, std::move(device), store_(), status_);
        }
        return std::make_unique<platform::MagnetometerHeadingSource>(compass_);
    case HeadingOption::SensorProxy:
        return std::make_unique<platform::SensorProxyHeadingSource>(services_);
    case HeadingOption::Gpsd:
        if (!daemons_)
            daemons_ = std::make_unique<platform::GpsdDaemons>(services_, model_);
        return std::make_unique<platform::LocationHeadingSource>(
            std::make_unique<platform::GpsdLocationSource>(daemons_->connection(location_.host, location_.port)));
    // Demo gets here only when the location is something else, and Auto not at all, since
    // withHeadings then keeps the location's own headings.
    case HeadingOption::Demo:
    case HeadingOption::Auto:
        break;
    }
    return std::make_unique<platform::LocationHeadingSource>(
        std::make_unique<platform::DemoLocationSource>(services_, model_));
}
