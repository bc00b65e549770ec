#pragma once

#include "media/PhotoMetadata.h"
#include "ui/camera/CaptureDialog.h"
#include "ui/kit/PointView.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AssetCache;
class CameraViewController;
class PointImageView;
class PointLabel;

namespace platform {
struct Services;
}

// What the camera screen's capture button does. In photo mode: one
// processed still, a "Description" dialog, the still and description put
// into the stamp of the device's orientation, the stamp rendered at its
// size times the screen scale, EXIF added, and the JPEG stored in the
// library and written to the album; the thumbnail then shows it. A still
// that fails shows an "Error" alert and stores nothing. In video mode: a
// recording started or stopped, with its indicator and a time label that a
// one-second loop keeps running. Main loop only; the still may arrive on
// the camera's thread and is passed over.
class CaptureFlow {
public:
    // `services`, `screen` and `assets` outlive the flow; the screen has
    // loaded its views, its camera and its controls.
    CaptureFlow(const platform::Services& services, CameraViewController& screen, AssetCache& assets);
    ~CaptureFlow();
    CaptureFlow(const CaptureFlow&) = delete;
    CaptureFlow& operator=(const CaptureFlow&) = delete;

    void captureMedia();
    // Composes, renders and saves the stamped photo of the still in `data`.
    void saveImage(const std::vector<uint8_t>& data, const std::string& description);
    void showVideoDuration();
    bool isCapturing() const;

    // The photo orientation code for the device orientation the screen
    // keeps: 0 portrait, 1 upside down, 2 landscape left, 3 landscape right,
    // and `current` for anything else.
    static int64_t photoOrientation(int64_t screenOrientation, int64_t current);
    int64_t currentOriantation() const { return currentOriantation_; }
    void resetOrientation() { currentOriantation_ = 0; }

    // What the photo taken now records, from the screen's hub.
    PhotoMetadata photoMetadata(const std::string& description) const;

    // The dialog shown (the description, or an error), none when closed.
    CaptureDialog* presentedDialog() const { return dialog_; }
    PointView& recordingIndicator() const { return *indicator_; }

private:
    struct Stamp {
        PointView* view;
        PointImageView* photo;
        PointLabel* title;
    };

    void capturePhoto();
    void captureVideo();
    void stillArrived(std::vector<uint8_t> jpeg, const std::optional<std::string>& error);
    void showError(const std::string& message);
    Stamp stampFor(int64_t orientation) const;
    void stored(const std::vector<uint8_t>& jpeg);

    const platform::Services& services_;
    CameraViewController& screen_;
    AssetCache& assets_;
    PointView* indicator_;
    QPointer<CaptureDialog> dialog_;
    int64_t currentOriantation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
