#include "camera/TemporaryMovies.h"

#include "platform/DurableFile.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kPrefix = "Movie-";
constexpr std::string_view kKeptPrefix = "Unsaved-";
constexpr std::string_view kSuffix = ".m4v";

// A new empty file of the prefix, six letters or digits and the suffix.
std::string newMovieFile(const std::filesystem::path& folder, std::string_view prefix, std::string& error)
{
    std::string path = (folder / prefix).string().append("XXXXXX").append(kSuffix);
    const int descriptor = ::mkstemps(path.data(), int(kSuffix.size()));
    if (descriptor < 0) {
        error = std::error_code(errno, std::system_category()).message();
        return {};
    }
    ::close(descriptor);
    return path;
}

}  // namespace

std::string newTemporaryMovie(const std::filesystem::path& documents, std::string& error)
{
    std::error_code ignored;
    std::filesystem::create_directories(documents, ignored);
    return newMovieFile(documents, kPrefix, error);
}

std::string keepUnsavedMovie(const std::filesystem::path& temporary, std::string& error)
{
    // The empty file made for the name is this call's own, so renaming over
    // it replaces nothing of anyone's.
    std::string kept = newMovieFile(temporary.parent_path(), kKeptPrefix, error);
    if (kept.empty())
        return {};
    std::error_code failed;
    std::filesystem::rename(temporary, kept, failed);
    if (failed) {
        error = failed.message();
        std::filesystem::remove(kept, failed);
        return {};
    }
    return kept;
}

int removeStaleTemporaryMovies(const std::filesystem::path& documents, std::filesystem::file_time_type launch)
{
    return platform::DurableFile::removeStaleTemporaries(documents, kPrefix, launch, kSuffix);
}
