#pragma once

#include <string>

// One entry of the gallery: a library path, told by kind from its name.
struct GalleryItem {
    enum class Kind { Photo, Video };

    // A video when the path ends with ".m4v", a photo otherwise.
    static GalleryItem fromPath(const std::string& path)
    {
        return {path.ends_with(".m4v") ? Kind::Video : Kind::Photo, path};
    }

    Kind kind = Kind::Photo;
    std::string path;
};
