#include "camera/TemporaryMovies.h"

#include "platform/DurableFile.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kPrefix = "Movie-";
constexpr std::string_view kSuffix = ".m4v";

}  // namespace

std::string newTemporaryMovie(const std::filesystem::path& documents, std::string& error)
{
    std::error_code ignored;
    std::filesystem::create_directories(documents, ignored);
    std::string path = (documents / kPrefix).string().append("XXXXXX").append(kSuffix);
    const int descriptor = ::mkstemps(path.data(), int(kSuffix.size()));
    if (descriptor < 0) {
        error = std::error_code(errno, std::system_category()).message();
        return {};
    }
    ::close(descriptor);
    return path;
}

int removeStaleTemporaryMovies(const std::filesystem::path& documents, std::filesystem::file_time_type launch)
{
    return platform::DurableFile::removeStaleTemporaries(documents, kPrefix, launch, kSuffix);
}
