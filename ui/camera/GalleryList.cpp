#include "ui/camera/GalleryList.h"

#include "media/AssetCache.h"

#include <algorithm>

GalleryList::GalleryList(AssetCache& cache) : cache_(cache)
{
    reload();
    if (!items_.empty())
        shown_ = items_.size() - 1;
}

void GalleryList::reload()
{
    items_.clear();
    for (const std::string& path : cache_.allAssetPathsCache())
        items_.push_back(GalleryItem::fromPath(path));
}

const GalleryItem* GalleryList::shownItem() const { return items_.empty() ? nullptr : &items_[shown_]; }

bool GalleryList::showPrevious()
{
    if (shown_ == 0)
        return false;
    --shown_;
    return true;
}

bool GalleryList::showNext()
{
    if (shown_ + 1 >= items_.size())
        return false;
    ++shown_;
    return true;
}

void GalleryList::show(std::size_t index) { shown_ = items_.empty() ? 0 : std::min(index, items_.size() - 1); }

bool GalleryList::deleteShown()
{
    if (items_.empty())
        return false;
    cache_.deleteAssetAtIndex(shown_);
    // The cache drops every entry of the same path, so the list is read
    // again rather than trimmed, which keeps the positions the cache's.
    reload();
    show(shown_ == 0 ? 0 : shown_ - 1);
    return !items_.empty();
}
