#pragma once

#include "app/CommandLine.h"
#include "platform/CompassStatus.h"
#include "platform/DefaultsStore.h"
#include "platform/HeadingSource.h"
#include "platform/LocationSource.h"
#include "platform/Services.h"
#include "platform/geodesy/MagneticDeclination.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class GpsdDaemons;
class MagnetometerCompass;
}  // namespace platform

// Chooses where headings come from, apart from the fixes, and gives every
// location manager those headings. By default that is the IIO
// magnetometer where the sysfs root has one, else the location back-end's
// own headings: a daemon's compass, or the demo walk's when the walk was
// asked for (the walk standing in for a daemon has none); a back-end that
// is also the location's keeps its own manager. The status names what
// sends the heading shown and whether the headings are made up. Owns what
// the heading back-ends share: one magnetometer with its calibration (kept
// in the store that `store` opens when the magnetometer is first used) and
// status, one gpsd connection.
class HeadingChooser {
public:
    // `services` and `model` outlive the chooser and every source it made.
    HeadingChooser(const platform::Services& services, const platform::MagneticDeclination& model,
                   const CommandLine& line, std::function<std::shared_ptr<platform::DefaultsStore>()> store);
    ~HeadingChooser();
    HeadingChooser(const HeadingChooser&) = delete;
    HeadingChooser& operator=(const HeadingChooser&) = delete;

    // The manager of `fixes`, or one that joins its fixes to the chosen
    // headings.
    std::unique_ptr<platform::LocationSource> withHeadings(std::unique_ptr<platform::LocationSource> fixes);

    HeadingOption chosen() const { return chosen_; }
    platform::CompassStatus& status() { return status_; }

private:
    std::unique_ptr<platform::HeadingSource> makeHeadingSource();
    std::string headingsName() const;

    const platform::Services& services_;
    const platform::MagneticDeclination& model_;
    const LocationOption location_;
    std::function<std::shared_ptr<platform::DefaultsStore>()> store_;
    std::filesystem::path sysfsRoot_;
    HeadingOption chosen_;
    platform::CompassStatus status_;
    std::shared_ptr<platform::MagnetometerCompass> compass_;
    std::unique_ptr<platform::GpsdDaemons> daemons_;
};
