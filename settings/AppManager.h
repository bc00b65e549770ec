#pragma once

#include "platform/DefaultsStore.h"
#include "settings/ScalableView.h"
#include "units/GridNotation.h"

#include <cstdint>
#include <functional>
#include <memory>

// The process-wide settings object: north reference, unit system,
// coordinate format and grid notation in memory, their first-run values in
// the standard defaults store, and the scaling of layouts made for a
// 320-point-wide screen to the screen in use.
class AppManager {
public:
    using StoreOpener = std::function<std::shared_ptr<platform::DefaultsStore>()>;

    // Created on the first call, over the standard defaults store.
    static AppManager* sharedInstance();

    // Runs loadSettings on the store that `openStandardStore` opens.
    explicit AppManager(StoreOpener openStandardStore);

    void loadSettings();
    void saveSettings();

    // The setters change the values in memory only.
    bool isTrueNorth() const { return isTrueNorth_; }
    void setIsTrueNorth(bool isTrueNorth) { isTrueNorth_ = isTrueNorth; }
    bool isMetric() const { return isMetric_; }
    void setIsMetric(bool isMetric) { isMetric_ = isMetric; }
    int32_t cordType() const { return cordType_; }
    void setCordType(int32_t cordType) { cordType_ = cordType; }
    // The notation of the camera's read-out, its stamps and the share text,
    // stored under "gridNotation": 0 that of `cordType` (the camera's line)
    // and the share text's latitude and longitude, as before the setting
    // was; 1 UTM (UPS beyond it); 2 MGRS. A stored code that names none
    // reads as 0. The first run stores 0.
    GridNotation gridNotation() const { return gridNotation_; }
    void setGridNotation(GridNotation notation) { gridNotation_ = notation; }

    // |main screen width in points| / 320, read afresh at every call.
    static double scaleFactor();
    // Fonts of the labels and buttons among the view's subviews times the
    // scale factor, walking into subviews that are exactly plain views.
    void scaleFontSizes(ScalableView& view) const;
    // The view's frame times the scale factor, each value rounded up.
    void resizeViewFrame(ScalableView& view) const;
    // The frames of the view's direct subviews times the scale factor.
    void resizeSubViewsFramesInView(ScalableView& view) const;

private:
    StoreOpener openStandardStore_;
    bool isTrueNorth_ = false;
    bool isMetric_ = false;
    int32_t cordType_ = 0;
    GridNotation gridNotation_ = GridNotation::AsCordType;
};
