/*
 * Keeps the user's settings in memory between loads and saves of the defaults store, and scales
 * views from a 320-point layout to the current screen. The store is opened anew for each load or
 * save, and setters reach it only through saveSettings(). The scaling methods work on a view's
 * present values, so calling one twice scales twice.
 */
#include "settings/AppManager.h"

#include "platform/SharedServices.h"

#include <cmath>

namespace {

constexpr const char* kIsFirstKey = "isFirst_ver1.0";
constexpr const char* kIsTrueNorthKey = "isTrueNorth";
constexpr const char* kIsMetricKey = "isMetric";
constexpr const char* kCordTypeKey = "cordType";
constexpr const char* kGridNotationKey = "gridNotation";

constexpr double kLayoutWidth = 320;

PointRect scaled(const PointRect& frame, double s)
{
    return {frame.x * s, frame.y * s, frame.width * s, frame.height * s};
}

}  // namespace

AppManager* AppManager::sharedInstance()
{
    // Built on the first call, which therefore also loads the settings; C++ runs this
    // initialisation once even if threads race for it.
    static AppManager instance(platform::DefaultsStore::standardUserDefaults);
    return &instance;
}

AppManager::AppManager(StoreOpener openStandardStore) : openStandardStore_(std::move(openStandardStore))
{
    loadSettings();
}

void AppManager::loadSettings()
{
    const auto store = openStandardStore_();
    // First-run values are left for the store to save in its own time.
    if (!store->boolForKey(kIsFirstKey)) {
        // Despite the key's name, true means that the first run is over. The values below are then
        // read back like any stored ones, so both cases share one path.
        store->setBool(true, kIsFirstKey);
        store->setBool(true, kIsTrueNorthKey);
        store->setBool(false, kIsMetricKey);
        store->setInteger(0, kCordTypeKey);
        store->setInteger(static_cast<int64_t>(GridNotation::AsCordType), kGridNotationKey);
    }
    // Loading overwrites the values in memory, so changes not yet saved are lost.
    isTrueNorth_ = store->boolForKey(kIsTrueNorthKey);
    isMetric_ = store->boolForKey(kIsMetricKey);
    cordType_ = static_cast<int32_t>(store->integerForKey(kCordTypeKey));
    gridNotation_ = gridNotationFromCode(store->integerForKey(kGridNotationKey));
}

void AppManager::saveSettings()
{
    const auto store = openStandardStore_();
    store->setBool(true, kIsFirstKey);
    store->setBool(isTrueNorth_, kIsTrueNorthKey);
    store->setBool(isMetric_, kIsMetricKey);
    store->setInteger(cordType_, kCordTypeKey);
    store->setInteger(static_cast<int64_t>(gridNotation_), kGridNotationKey);
    store->synchronize();
}

// A screen 480 points wide gives 1.5.
double AppManager::scaleFactor() { return std::fabs(platform::sharedServices().screen.widthPoints / kLayoutWidth); }

void AppManager::scaleFontSizes(ScalableView& view) const
{
    const double s = scaleFactor();
    view.forEachSubview([this, s](ScalableView& subview) {
        const ScalableView::Kind kind = subview.kind();
        if (kind == ScalableView::Kind::Label || kind == ScalableView::Kind::Button) {
            ViewFont font = subview.viewFont();
            font.pointSize *= s;
            subview.setViewFont(font);
        }
        // Only plain views are entered, so a label inside a button or some other view keeps its
        // font size.
        if (kind == ScalableView::Kind::PlainView)
            scaleFontSizes(subview);
    });
}

void AppManager::resizeViewFrame(ScalableView& view) const
{
    const PointRect frame = scaled(view.frame(), scaleFactor());
    // Rounded up after scaling: a width of 33 at 1.5 is 49.5 and becomes 50.
    // resizeSubViewsFramesInView() keeps such fractions.
    view.setFrame({std::ceil(frame.x), std::ceil(frame.y), std::ceil(frame.width), std::ceil(frame.height)});
}

void AppManager::resizeSubViewsFramesInView(ScalableView& view) const
{
    const double s = scaleFactor();
    view.forEachSubview([s](ScalableView& subview) { subview.setFrame(scaled(subview.frame(), s)); });
}
