/*
 * Exports a constant backend, holding the factory for players, through a C symbol that can be
 * looked up by its plain name.
 */
#include "ui/camera/GalleryQtVideoPlayer.h"
#include "ui/camera/qtmultimedia/QtMultimediaPlayer.h"

namespace {

std::unique_ptr<GalleryVideoPlayer> makePlayer(QWidget* parent) { return std::make_unique<QtMultimediaPlayer>(parent); }

const GalleryQtVideoPlayer::Backend backend{makePlayer};

}  // namespace

extern "C" const void* fieldcompass_gallery_player() { return &backend; }
