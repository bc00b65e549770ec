/*
 * Keeps the list of item paths and, beside it, separate counts by kind. A whole listing comes in
 * through take, at launch or on a refresh; after that, stores append single paths and deletions
 * remove them. The kind is read from the path's suffix each time. The counts are not derived from
 * the list, so code that changes one must change the other.
 */
#include "media/AssetCache.h"

#include "media/HKFileUtility.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <utility>

namespace {

// Seconds and microseconds of a name made "<seconds>.<six digits><suffix>",
// as the stores name their items; a name of another form gives none.
std::optional<std::pair<uint64_t, uint64_t>> storingTime(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const char* const end = name.data() + name.size();
    uint64_t seconds = 0, fraction = 0;
    // Reading into an unsigned number refuses a minus sign, so a name stamped before 1970 gives no
    // time.
    const auto [dot, wholeError] = std::from_chars(name.data(), end, seconds);
    if (wholeError != std::errc() || dot == end || *dot != '.')
        return std::nullopt;
    const auto [suffix, fractionError] = std::from_chars(dot + 1, end, fraction);
    // The distance of 7 is the dot and exactly six digits: "1700000000.000042.jpeg" gives
    // 1700000000 and 42, while "1700000000.42.jpeg" is refused.
    if (fractionError != std::errc() || suffix - dot != 7 || suffix == end || *suffix != '.')
        return std::nullopt;
    return std::pair(seconds, fraction);
}

}  // namespace

AssetCache::Listing AssetCache::listLibrary()
{
    Listing listing;
    // Capturing `listing` by reference works because the counts are handed over before the call
    // returns.
    listing.paths = HKFileUtility::getLocalLibraryAssets([&listing](uint64_t photos, uint64_t videos) {
        listing.photos = photos;
        listing.videos = videos;
    });
    return listing;
}

// Leaves the active filter alone: fill resets it to 0, a refresh sets the one it was given.
void AssetCache::take(Listing listing)
{
    allAssetPathsCache_ = std::move(listing.paths);
    photoAssetsCount_ = listing.photos;
    videoAssetsCount_ = listing.videos;
    allAssetsCount_ = listing.photos + listing.videos;
}

void AssetCache::fill(Listing listing)
{
    take(std::move(listing));
    assetFilter_ = 0;
}

void AssetCache::addPathToAssetPaths(const std::string& path)
{
    // Classified first: `path` may be an entry of the list that the push moves.
    const auto type = HKFileUtility::getTypeWithPath(path);
    // A path of neither kind is listed too but not counted, so the list can be longer than the
    // total count.
    allAssetPathsCache_.push_back(path);
    switch (type) {
    case kMediaTypePhoto:
        ++photoAssetsCount_;
        ++allAssetsCount_;
        break;
    case kMediaTypeVideo:
        ++videoAssetsCount_;
        ++allAssetsCount_;
        break;
    default:
        break;
    }
}

std::optional<std::string> AssetCache::lastAssetPath() const
{
    if (allAssetPathsCache_.empty())
        return std::nullopt;
    return allAssetPathsCache_.back();
}

std::optional<std::string> AssetCache::newestAssetPath() const
{
    // A name that carries no time counts as the oldest.
    const std::pair<uint64_t, uint64_t> oldest{0, 0};
    const std::string* newest = nullptr;
    std::pair<uint64_t, uint64_t> newestTime = oldest;
    for (const std::string& path : allAssetPathsCache_) {
        const std::pair<uint64_t, uint64_t> time = storingTime(path).value_or(oldest);
        // Pairs compare by seconds, then microseconds. Accepting equal times lets the later entry
        // win, and lets a name without a time be chosen when the list holds nothing better.
        if (time >= newestTime) {
            newest = &path;
            newestTime = time;
        }
    }
    return newest ? std::optional(*newest) : std::nullopt;
}

uint64_t AssetCache::assetsCountWithFilter(int32_t filter) const
{
    switch (filter) {
    case kMediaTypeVideo:
        return videoAssetsCount_;
    case kMediaTypePhoto:
        return photoAssetsCount_;
    default:
        return allAssetsCount_;
    }
}

void AssetCache::setActiveAssetWithFilter(int32_t filter) { assetFilter_ = filter; }

void AssetCache::synchronizeAssets() { setActiveAssetWithFilter(assetFilter_); }

void AssetCache::deleteAssetAtIndex(uint64_t index)
{
    if (index >= allAssetPathsCache_.size())
        return;
    // A copy, because std::erase moves the entries while it compares them, and the path is needed
    // again for the counts.
    const std::string path = allAssetPathsCache_[index];
    HKFileUtility::deleteAssetWithPath(path);
    std::erase(allAssetPathsCache_, path);
    // Every equal entry goes, but the counts drop as for one item; a path of
    // neither kind was never counted.
    switch (HKFileUtility::getTypeWithPath(path)) {
    case kMediaTypePhoto:
        --photoAssetsCount_;
        --allAssetsCount_;
        break;
    case kMediaTypeVideo:
        --videoAssetsCount_;
        --allAssetsCount_;
        break;
    default:
        break;
    }
}

void AssetCache::refreshAssetsCacheForFilter(int32_t filter)
{
    {
        std::lock_guard hold(lock_);
        take(listLibrary());
    }
    setActiveAssetWithFilter(filter);
}
