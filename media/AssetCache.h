#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The in-memory list of the library's photos and videos with counts by kind.
// Position i of the list is position i of the gallery. The application
// delegate owns one and hands it to whoever stores or deletes captures. Used
// on the main thread; only a rebuild takes the lock.
class AssetCache {
public:
    // What the launch fill takes from the library.
    struct Listing {
        std::vector<std::string> paths;
        uint64_t photos = 0;
        uint64_t videos = 0;
    };
    // Reads the library folder; any thread may call it.
    static Listing listLibrary();

    // The launch fill: the library's listing and counts, active filter 0.
    void fillFromLibrary() { fill(listLibrary()); }
    // The same with a listing taken elsewhere (off the main thread).
    void fill(Listing listing);

    const std::vector<std::string>& allAssetPathsCache() const { return allAssetPathsCache_; }

    void addPathToAssetPaths(const std::string& path);
    std::optional<std::string> lastAssetPath() const;
    // The newest capture by the storing time its name carries
    // ("<seconds>.<six digits>" before the suffix), whatever order the
    // folder listed it in; entries whose names carry no time count as
    // oldest, the later listed of equals wins. None for an empty list.
    std::optional<std::string> newestAssetPath() const;
    // Videos for 2, photos for 1, everything for any other code.
    uint64_t assetsCountWithFilter(int32_t filter) const;
    void setActiveAssetWithFilter(int32_t filter);
    void synchronizeAssets();
    // Deletes the item from the folder and every equal entry from the list;
    // an index past the end does nothing.
    void deleteAssetAtIndex(uint64_t index);
    void refreshAssetsCacheForFilter(int32_t filter);

    int32_t assetFilter() const { return assetFilter_; }

private:
    void take(Listing listing);

    std::vector<std::string> allAssetPathsCache_;
    uint64_t photoAssetsCount_ = 0;
    uint64_t videoAssetsCount_ = 0;
    uint64_t allAssetsCount_ = 0;
    int32_t assetFilter_ = 0;
    std::mutex lock_;
};
