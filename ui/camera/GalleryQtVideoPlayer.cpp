#include "ui/camera/GalleryQtVideoPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoWidget>

GalleryQtVideoPlayer::GalleryQtVideoPlayer(QWidget* parent)
    : view_(new QVideoWidget(parent)), player_(std::make_unique<QMediaPlayer>())
{
    player_->setAudioOutput(new QAudioOutput(player_.get()));
    player_->setVideoOutput(view_.data());
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, player_.get(), [this] {
        if (failed_)
            failed_();
    });
}

GalleryQtVideoPlayer::~GalleryQtVideoPlayer()
{
    player_.reset();
    delete view_.data();
}

std::unique_ptr<GalleryVideoPlayer> GalleryQtVideoPlayer::make(QWidget* parent)
{
    return std::make_unique<GalleryQtVideoPlayer>(parent);
}

QWidget* GalleryQtVideoPlayer::view() { return view_.data(); }

void GalleryQtVideoPlayer::play(const std::string& path)
{
    path_ = path;
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    player_->play();
}

void GalleryQtVideoPlayer::stop()
{
    path_.clear();
    player_->stop();
    player_->setSource({});
}

void GalleryQtVideoPlayer::togglePause()
{
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else if (!path_.empty())
        player_->play();
}
