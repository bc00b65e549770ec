#include "ui/camera/GalleryQtVideoPlayer.h"

#include "platform/Plugins.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// In place of a player whose plugin is missing: an empty view, and every
// file refused on the main thread after the call, as a real failure comes.
class UnplayablePlayer final : public GalleryVideoPlayer {
public:
    explicit UnplayablePlayer(QWidget* parent) : view_(new QWidget(parent)) {}
    ~UnplayablePlayer() override { delete view_.data(); }

    QWidget* view() override { return view_.data(); }
    void play(const std::string& path) override
    {
        path_ = path;
        if (!view_)
            return;
        QTimer::singleShot(0, view_.data(), [this] {
            if (failed_)
                failed_();
        });
    }
    void stop() override { path_.clear(); }
    void togglePause() override {}
    std::string path() const override { return path_; }
    void setFailureAction(std::function<void()> action) override { failed_ = std::move(action); }

private:
    QPointer<QWidget> view_;
    std::string path_;
    std::function<void()> failed_;
};

std::unique_ptr<GalleryVideoPlayer> makePlayer(QWidget* parent)
{
    if (const auto* backend = platform::loadPlugin<GalleryQtVideoPlayer::Backend>("gallery-qtmultimedia"))
        return backend->make(parent);
    return std::make_unique<UnplayablePlayer>(parent);
}

}  // namespace

GalleryQtVideoPlayer::GalleryQtVideoPlayer(QWidget* parent) : player_(makePlayer(parent)) {}
