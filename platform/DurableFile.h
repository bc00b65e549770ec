#pragma once

#include "platform/UniqueFd.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

namespace platform {

// A file made whole under a temporary name in its destination's folder and
// only then renamed into place, so no reader ever sees it half written. With
// Sync::ToDisk its contents reach the disk before the rename and the folder
// after it, so a crash or power cut at any moment leaves the old file or the
// new one; Sync::Lazily skips both waits for what can be made again. The
// temporary is removed unless the file is published.
class DurableFile {
public:
    enum class Sync { ToDisk, Lazily };
    enum class Publish { Replacing, OnlyIfFree };

    // An empty temporary in `folder`, named `prefix` and six letters or digits.
    static std::optional<DurableFile> create(const std::filesystem::path& folder, std::string_view prefix, Sync sync,
                                             std::error_code& error);
    // A temporary holding `bytes`, already closed, so that a failed sync is
    // reported here rather than when it is published.
    static std::optional<DurableFile> holding(const std::filesystem::path& folder, std::string_view prefix,
                                              std::span<const uint8_t> bytes, Sync sync, std::error_code& error);
    // A temporary holding a copy of the regular file `source`, synced to the
    // disk and closed.
    static std::optional<DurableFile> copyOf(const std::filesystem::path& folder, std::string_view prefix,
                                             const std::filesystem::path& source, std::error_code& error);
    // Whether `name` has the form create() gives a temporary of `prefix`:
    // the prefix and six letters or digits, then `suffix` (for the names
    // mkstemps makes with one).
    static bool isTemporaryName(std::string_view name, std::string_view prefix, std::string_view suffix = {});
    // Removes what writers killed mid-way left in `folder` (not below it):
    // regular files named as temporaries of `prefix` and `suffix`, last
    // changed before `before`. A temporary changed since (a write under way)
    // stays, and so does every other name. Returns how many were removed.
    static int removeStaleTemporaries(const std::filesystem::path& folder, std::string_view prefix,
                                      std::filesystem::file_time_type before, std::string_view suffix = {});

    DurableFile(DurableFile&& other) noexcept;
    DurableFile& operator=(DurableFile&&) = delete;
    DurableFile(const DurableFile&) = delete;
    ~DurableFile();

    std::error_code write(std::span<const uint8_t> bytes);
    // Appends all of the regular file open as `source`.
    std::error_code copyFrom(int source);
    // Syncs (Sync::ToDisk) and closes the temporary; nothing more can be
    // written. publish() does it when it has not been done, and fails with
    // the same error when it failed.
    std::error_code close();
    // Renames the file to `path`. Publish::OnlyIfFree gives
    // std::errc::file_exists when something is there, and the file stays a
    // temporary. Once renamed the file is published even if the folder's
    // sync then fails, which is still reported.
    std::error_code publish(const std::filesystem::path& path, Publish how);

    const std::filesystem::path& temporaryPath() const { return temporaryPath_; }

private:
    DurableFile(std::filesystem::path temporaryPath, UniqueFd descriptor, Sync sync);

    std::filesystem::path temporaryPath_;  // empty once published
    UniqueFd descriptor_;                  // none once closed
    Sync sync_;
    std::error_code closeError_;  // a failed close() forbids publishing
};

// Replaces (or creates) `file` with `contents` through a DurableFile synced
// to the disk, its temporary named `temporaryPrefix` and six characters.
std::error_code writeDurably(const std::filesystem::path& file, std::string_view contents,
                             std::string_view temporaryPrefix);

}  // namespace platform
