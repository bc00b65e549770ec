#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;

// Plays the gallery's videos inside a view of its own, which the gallery
// places over its item area.
class GalleryVideoPlayer {
public:
    virtual ~GalleryVideoPlayer() = default;

    virtual QWidget* view() = 0;
    // Starts the file from its beginning.
    virtual void play(const std::string& path) = 0;
    // Stops and lets go of the file.
    virtual void stop() = 0;
    virtual void togglePause() = 0;
    // The file loaded; empty when stopped.
    virtual std::string path() const = 0;
    // Called on the main thread when the file will not play.
    virtual void setFailureAction(std::function<void()> action) = 0;
};

// Makes the player of a gallery, its view a child of `parent`.
using GalleryVideoPlayers = std::function<std::unique_ptr<GalleryVideoPlayer>(QWidget* parent)>;
