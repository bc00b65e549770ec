#pragma once

#include <string>

class GalleryViewer;

// What the gallery hands back to the screen that opened it.
class GalleryViewerDelegate {
public:
    virtual ~GalleryViewerDelegate() = default;
    // Share was chosen on the item at this library path.
    virtual void galleryViewerShareFile(GalleryViewer* viewer, const std::string& path)
    {
        (void)viewer;
        (void)path;
    }
    // The gallery is done (closed, or its last item deleted): dismiss it.
    virtual void galleryViewerDidFinish(GalleryViewer* viewer) { (void)viewer; }
};
