#include "media/LibraryRepair.h"

#include "media/ALAssetsLibrary.h"
#include "media/HKFileUtility.h"
#include "media/JpegCodec.h"
#include "media/Thumbnails.h"
#include "platform/DurableFile.h"
#include "platform/Log.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace fs = std::filesystem;
using platform::DurableFile;

namespace {

// Larger photos are left without a thumbnail rather than read whole.
constexpr uintmax_t kMaxPhotoBytes = uintmax_t(64) << 20;

std::optional<std::vector<uint8_t>> thumbnailOf(const std::string& item)
{
    if (HKFileUtility::getTypeWithPath(item) == kMediaTypeVideo)
        return Thumbnails::ofMovie(item);
    std::error_code error;
    const uintmax_t size = fs::file_size(item, error);
    if (error || size > kMaxPhotoBytes)
        return std::nullopt;
    std::ifstream in(item, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<RasterImage> image = JpegCodec::decode(bytes);
    return image ? Thumbnails::ofImage(*image) : std::nullopt;
}

// Made as a store makes it, so no reader sees it half written. Whether the
// item has its thumbnail now.
bool makeThumbnail(const std::string& item)
{
    const std::optional<std::vector<uint8_t>> thumbnail = thumbnailOf(item);
    std::error_code error;
    std::optional<DurableFile> staged =
        thumbnail ? DurableFile::holding(fs::path(item).parent_path(), ALAssetsLibrary::kStagedPrefix, *thumbnail,
                                         DurableFile::Sync::Lazily, error)
                  : std::nullopt;
    if (staged)
        error = staged->publish(item + ".thumb", DurableFile::Publish::OnlyIfFree);
    return staged && (!error || error == std::errc::file_exists);
}

}  // namespace

void LibraryRepair::repair(const fs::path& library, fs::file_time_type launch, const std::function<bool()>& stopping)
{
    const std::vector<std::string> items = HKFileUtility::getAssetsInFolder(library, {});
    // A store stages in the library folder, a thumbnail made here beside its item.
    std::set<fs::path> folders = {library};
    for (const std::string& item : items)
        folders.insert(fs::path(item).parent_path());
    int removed = 0;
    for (const fs::path& folder : folders)
        removed += DurableFile::removeStaleTemporaries(folder, ALAssetsLibrary::kStagedPrefix, launch);
    if (removed)
        platform::log("Removed " + std::to_string(removed) + " files of stores cut short from the library");
    int made = 0, failed = 0;
    for (const std::string& item : items) {
        if (stopping())
            break;
        std::error_code error;
        const fs::file_time_type changed = fs::last_write_time(item, error);
        if (error || changed >= launch || fs::exists(fs::symlink_status(item + ".thumb", error)))
            continue;
        ++(makeThumbnail(item) ? made : failed);
    }
    // Items that cannot be read are tried again at every launch: one line each time, not one per item.
    if (made || failed)
        platform::log("Made " + std::to_string(made) + " missing thumbnails in the library; " + std::to_string(failed) +
                      " items gave none");
}
