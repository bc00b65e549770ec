#pragma once

#include "ui/camera/GalleryVideoPlayer.h"

#include <QPointer>
#include <QVideoWidget>

#include <memory>

class QMediaPlayer;

// The gallery's player through Qt Multimedia, with sound on the default
// output, behind the plugin gallery-qtmultimedia. It owns its view, unless
// the view's parent deletes it first.
class QtMultimediaPlayer : public GalleryVideoPlayer {
public:
    explicit QtMultimediaPlayer(QWidget* parent);
    ~QtMultimediaPlayer() override;

    QWidget* view() override;
    void play(const std::string& path) override;
    void stop() override;
    void togglePause() override;
    std::string path() const override { return path_; }
    void setFailureAction(std::function<void()> action) override { failed_ = std::move(action); }

private:
    QPointer<QVideoWidget> view_;
    std::unique_ptr<QMediaPlayer> player_;
    std::string path_;
    std::function<void()> failed_;
};
