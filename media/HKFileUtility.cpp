/*
 * Locates the library folder, lists the media below it and deletes single items. The suffix alone
 * decides an item's kind, in getTypeWithPath, which listing and filtering share; listing also asks
 * for a regular file. A thumbnail is the item's path with ".thumb" added, so it ends in neither
 * media suffix and is not listed itself. Deletion first has liesInsideLibrary check the path.
 */
#include "media/HKFileUtility.h"

#include "platform/SharedServices.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPhotoSuffix = ".jpeg";
constexpr std::string_view kVideoSuffix = ".m4v";

// Whether `path` names an entry of the library folder or of a folder below
// it, after resolving links and dot segments in its parents.
bool liesInsideLibrary(const std::string& path)
{
    const fs::path item(path);
    const fs::path name = item.filename();
    // A path ending in a slash has an empty name, and dot names stand for folders rather than
    // entries.
    if (name.empty() || name == "." || name == "..")
        return false;
    std::error_code error;
    const fs::path library = fs::canonical(HKFileUtility::getLocalLibraryPath(), error);
    if (error)
        return false;
    const fs::path absolute = fs::absolute(item, error);
    if (error)
        return false;
    // Only the parent is resolved: unlink removes a link itself, so where the item leads must not
    // decide. The weak form also accepts parents that do not exist.
    const fs::path parent = fs::weakly_canonical(absolute.parent_path(), error);
    if (error)
        return false;
    // Compares whole path components, so "/docs/Library2/a.jpeg" does not pass for "/docs/Library"
    // as it would with a plain text prefix.
    return std::mismatch(library.begin(), library.end(), parent.begin(), parent.end()).first == library.end();
}

// Folders, devices, FIFOs and dangling links that carry a media name are
// not items; a link counts when it leads to a regular file.
bool isRegularFile(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error);
}

}  // namespace

std::string HKFileUtility::getLocalLibraryPath()
{
    std::error_code ignored;
    return getLocalLibraryPath(ignored);
}

std::string HKFileUtility::getLocalLibraryPath(std::error_code& error)
{
    const fs::path folder = platform::sharedServices().folders.documents / "Library";
    fs::create_directories(folder, error);
    return folder.string();
}

std::vector<std::string> HKFileUtility::getLocalLibraryAssets()
{
    return getLocalLibraryAssets([](uint64_t, uint64_t) {});
}

std::vector<std::string> HKFileUtility::getLocalLibraryAssets(const CountsCompletion& completion)
{
    return getAssetsInFolder(getLocalLibraryPath(), completion);
}

std::vector<std::string> HKFileUtility::getAssetsInFolder(const std::string& folder, const CountsCompletion& completion)
{
    // Skips the folder and the separator after it: for "/docs/Library", 13 characters long,
    // relative paths start at 14.
    const size_t relativeStart = folder.size() + 1;
    std::vector<std::string> assets;
    uint64_t photos = 0;
    uint64_t videos = 0;

    std::error_code error;
    fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
    // An error ends the walk but keeps what was found so far; a folder that cannot be opened gives
    // an empty list and zero counts.
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const std::string& path = entry->path().native();
        const std::string_view relative = std::string_view(path).substr(relativeStart);
        // Tested from the listed folder down, so this drops top-level names starting with "thumb"
        // and whatever lies below such folders, but not a "thumb" name deeper in.
        if (relative.starts_with("thumb"))
            continue;
        const int32_t type = getTypeWithPath(path);
        // The suffix is tested first, so the file type is looked up only for media names.
        if (type == kMediaTypeOther || !isRegularFile(*entry))
            continue;
        ++(type == kMediaTypePhoto ? photos : videos);
        assets.push_back(path);
    }
    if (completion)
        completion(photos, videos);
    return assets;
}

std::optional<std::string> HKFileUtility::getThumbNailForPath(const std::optional<std::string>& path)
{
    if (!path)
        return std::nullopt;
    return *path + ".thumb";
}

std::vector<std::string> HKFileUtility::getAssetsWithFilter(int32_t filter, const std::vector<std::string>& paths)
{
    if (filter != kMediaTypePhoto && filter != kMediaTypeVideo)
        return paths;
    std::vector<std::string> kept;
    std::copy_if(paths.begin(), paths.end(), std::back_inserter(kept),
                 [filter](const std::string& path) { return getTypeWithPath(path) == filter; });
    return kept;
}

int32_t HKFileUtility::getTypeWithPath(const std::string& path)
{
    // The match is exact and case-sensitive: "a.jpg" and "a.JPEG" are of neither kind.
    if (path.ends_with(kPhotoSuffix))
        return kMediaTypePhoto;
    if (path.ends_with(kVideoSuffix))
        return kMediaTypeVideo;
    return kMediaTypeOther;
}

void HKFileUtility::deleteAssetWithPath(const std::string& path)
{
    if (!liesInsideLibrary(path))
        return;
    ::unlink(path.c_str());
    ::unlink((path + ".thumb").c_str());
}
