/*
 * Drives the camera screen through one capture on the run loop. take sets the hold and schedules
 * press, press taps the button and starts a repeating check, and check polls the asset cache and
 * the dialog until a result or the last try leads to finish. watch_ holds the single pending
 * timer, which the destructor cancels.
 */
#include "app/PhotoShot.h"

#include "media/AssetCache.h"
#include "platform/Log.h"
#include "ui/camera/CameraViewController.h"
#include "ui/camera/CaptureDialog.h"
#include "ui/camera/CaptureFlow.h"
#include "ui/camera/NightVisionControls.h"

#include <chrono>

namespace {

// The screen's clock fills the stamp of a new hold within a second.
constexpr auto kSettle = std::chrono::milliseconds(1500);
constexpr auto kCheckEvery = std::chrono::milliseconds(100);
// Ten seconds for the still, the dialog and the store.
constexpr int kChecks = 100;

}  // namespace

PhotoShot::PhotoShot(platform::RunLoop& loop, CameraViewController& screen, AssetCache& assets,
                     std::filesystem::path file, Done done)
    : loop_(loop), screen_(screen), assets_(assets), file_(std::move(file)), done_(std::move(done))
{
}

PhotoShot::~PhotoShot()
{
    if (watch_)
        loop_.cancel(*watch_);
}

void PhotoShot::take(std::optional<int32_t> hold)
{
    if (hold)
        screen_.orientationChanged(*hold);
    watch_ = loop_.scheduleAfter(kSettle, [this] { press(); });
}

void PhotoShot::press()
{
    // The cache may already hold an earlier photo; only a path that differs from this one counts
    // as the new shot.
    before_ = assets_.lastAssetPath();
    screen_.views().controls->captureButton().tap();
    watch_ = loop_.scheduleRepeating(kCheckEvery, [this] { check(); });
}

void PhotoShot::check()
{
    const std::optional<std::string> last = assets_.lastAssetPath();
    if (last && last != before_) {
        std::error_code error;
        std::filesystem::copy_file(*last, file_, std::filesystem::copy_options::overwrite_existing, error);
        // A failed copy ends the shot too, reported as not written.
        if (error)
            platform::log("photo: cannot write " + file_.string() + ": " + error.message());
        return finish(!error);
    }
    if (CaptureDialog* dialog = screen_.captureFlow()->presentedDialog()) {
        // A dialog with another title is taken as the capture's error message.
        if (dialog->title() != "Description") {
            platform::log("photo: the capture failed");
            return finish(false);
        }
        dialog->tapButton("Skip");
    }
    if (++checks_ == kChecks) {
        platform::log("photo: no photo was stored");
        finish(false);
    }
}

void PhotoShot::finish(bool written)
{
    // Reached only from check, so watch_ holds the repeating timer; it is cleared before the
    // caller is told.
    loop_.cancel(*watch_);
    watch_.reset();
    done_(written);
}
