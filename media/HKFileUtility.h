#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// Media type codes of a library path; as a filter, 0 means every kind.
inline constexpr int32_t kMediaTypeOther = 0;
inline constexpr int32_t kMediaTypePhoto = 1;
inline constexpr int32_t kMediaTypeVideo = 2;

// The local library folder: listing, typing, filtering and deleting its items.
class HKFileUtility {
public:
    using CountsCompletion = std::function<void(uint64_t photos, uint64_t videos)>;

    // The application's documents folder followed by "/Library", created
    // (with its parents) when missing; a failure to create it is ignored.
    static std::string getLocalLibraryPath();
    // The same, with the reason when the folder is missing and could not be
    // made (cleared otherwise).
    static std::string getLocalLibraryPath(std::error_code& error);

    // Full paths of the photos and videos anywhere below the folder, in the
    // order the folder is enumerated. Only regular files are items: a link
    // counts when it leads to one, and links to folders are not followed.
    static std::vector<std::string> getLocalLibraryAssets();
    // The same, also handing the photo and video counts to `completion`
    // before returning.
    static std::vector<std::string> getLocalLibraryAssets(const CountsCompletion& completion);
    // The listing of `folder`, as of the library folder; uses no shared services.
    static std::vector<std::string> getAssetsInFolder(const std::string& folder, const CountsCompletion& completion);

    static std::optional<std::string> getThumbNailForPath(const std::optional<std::string>& path);

    // Filter 1 keeps photos, 2 videos (in the given order); any other code
    // gives the given list unchanged.
    static std::vector<std::string> getAssetsWithFilter(int32_t filter, const std::vector<std::string>& paths);

    static int32_t getTypeWithPath(const std::string& path);

    // Removes the item and then its thumbnail, each failure ignored. Paths
    // that do not lie inside the library folder are left alone.
    static void deleteAssetWithPath(const std::string& path);
};
