#pragma once

#include <QImage>
#include <QSize>

#include <string>

// The picture in the file at `path`, decoded straight to no more than
// `bounds` pixels with its aspect ratio kept (so a large or hostile file
// costs no more memory than the view shows). Null when it does not decode.
QImage loadGalleryImage(const std::string& path, QSize bounds);
