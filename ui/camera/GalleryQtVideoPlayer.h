#pragma once

#include "ui/camera/GalleryVideoPlayer.h"

#include <memory>

// The gallery's player through Qt Multimedia, which the plugin
// gallery-qtmultimedia brings in with the first player. Without the plugin
// the view stays empty and every file fails to play.
class GalleryQtVideoPlayer : public GalleryVideoPlayer {
public:
    // The entry of the plugin (platform/Plugins.h).
    struct Backend {
        static constexpr const char* kEntryPoint = "fieldcompass_gallery_player";
        std::unique_ptr<GalleryVideoPlayer> (*make)(QWidget* parent);
    };

    explicit GalleryQtVideoPlayer(QWidget* parent);

    QWidget* view() override { return player_->view(); }
    void play(const std::string& path) override { player_->play(path); }
    void stop() override { player_->stop(); }
    void togglePause() override { player_->togglePause(); }
    std::string path() const override { return player_->path(); }
    void setFailureAction(std::function<void()> action) override { player_->setFailureAction(std::move(action)); }

private:
    std::unique_ptr<GalleryVideoPlayer> player_;
};
