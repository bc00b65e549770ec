/*
 * Plays one local file at a time into a video widget. The stored path also marks that a file is
 * loaded: stop clears it, so togglePause has nothing to resume.
 */
#include "ui/camera/qtmultimedia/QtMultimediaPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoWidget>

QtMultimediaPlayer::QtMultimediaPlayer(QWidget* parent)
    : view_(new QVideoWidget(parent)), player_(std::make_unique<QMediaPlayer>())
{
    player_->setAudioOutput(new QAudioOutput(player_.get()));
    player_->setVideoOutput(view_.data());
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, player_.get(), [this] {
        if (failed_)
            failed_();
    });
}

QtMultimediaPlayer::~QtMultimediaPlayer()
{
    // The player goes first, while the widget it draws into still exists. If the parent has
    // already deleted the view, the guarded pointer is null and the delete does nothing.
    player_.reset();
    delete view_.data();
}

QWidget* QtMultimediaPlayer::view() { return view_.data(); }

void QtMultimediaPlayer::play(const std::string& path)
{
    path_ = path;
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    player_->play();
}

void QtMultimediaPlayer::stop()
{
    path_.clear();
    player_->stop();
    player_->setSource({});
}

void QtMultimediaPlayer::togglePause()
{
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else if (!path_.empty())
        player_->play();
}
