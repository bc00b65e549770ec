#pragma once

#include "media/PhotoMetadata.h"
#include "ui/camera/CameraScreenContext.h"
#include "ui/camera/CaptureDialog.h"
#include "ui/kit/PointView.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class AssetCache;
class NightVisionControls;
class PointImageView;
class PointLabel;

// What the camera screen's capture button does. In photo mode: one
// processed still, a "Description" dialog, the still (framed as the
// preview frames it, upright) and description put into the stamp of the
// device's orientation, the stamp rendered at its size times the screen
// scale, EXIF of the fix the stamp shows added, and the JPEG stored in the
// library and written to the album; the thumbnail then shows it. A still
// that fails shows an "Error" alert and stores nothing. In video mode: a
// recording started or stopped, with its indicator and a time label that a
// one-second loop keeps running. Main loop only; the still may arrive on
// the camera's thread and is passed over.
class CaptureFlow {
public:
    // A photo stored in the library: its item's file name and what it records.
    using PhotoSaved = std::function<void(const std::string& asset, const PhotoMetadata& metadata)>;

    // Everything in `context`, `controls` and `assets` outlives the flow;
    // the camera has its chain. The flow sets the photo's orientation code
    // in the context's recorded orientation.
    CaptureFlow(CameraScreenContext context, const NightVisionControls& controls, AssetCache& assets);
    ~CaptureFlow();
    CaptureFlow(const CaptureFlow&) = delete;
    CaptureFlow& operator=(const CaptureFlow&) = delete;

    // Told of every photo stored from now on, after the album's copy.
    void setPhotoSavedAction(PhotoSaved saved) { photoSaved_ = std::move(saved); }

    void captureMedia();
    // Composes, renders and saves the stamped photo of the still in `data`.
    void saveImage(const std::vector<uint8_t>& data, const std::string& description);
    void showVideoDuration();
    bool isCapturing() const;

    // The photo orientation code for the device orientation the screen
    // keeps: 0 portrait, 1 upside down, 2 landscape left, 3 landscape right,
    // and `current` for anything else.
    static int64_t photoOrientation(int64_t screenOrientation, int64_t current);
    int64_t currentOriantation() const { return context_.orientation.currentOriantation; }

    // What the photo taken now records: the shown fix and the hub's heading.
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
    void stored(const std::vector<uint8_t>& jpeg, const PhotoMetadata& metadata);

    CameraScreenContext context_;
    const platform::Services& services_;
    const NightVisionControls& controls_;
    AssetCache& assets_;
    PointView* indicator_;
    QPointer<CaptureDialog> dialog_;
    PhotoSaved photoSaved_;
    std::stop_source stop_;
};
