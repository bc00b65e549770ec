// Any bytes as a movie file, read the two ways the program reads movies
// through platform/ffmpeg/BoundedInput: played from the start and round
// again as the movie-file camera does, and seeked into for a key frame as
// the thumbnails are. Neither may crash, and every picture the camera's
// way gives has the size it promised.
#include "media/ffmpeg/FfmpegMedia.h"
#include "platform/camera/videofile/MovieDecoder.h"

extern "C" {
#include <libavutil/log.h>
}

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The bytes as a file in memory, under a path that names it.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : descriptor_(memfd_create("movie", MFD_CLOEXEC))
    {
        if (descriptor_ < 0 || ::write(descriptor_, data, size) != ssize_t(size))
            std::abort();
    }
    ~MemoryFile() { ::close(descriptor_); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

private:
    int descriptor_;
};

// Tight enough that one input stays well inside the fuzzer's timeout.
const platform::MovieDecoder::Limits kPlayLimits{std::chrono::seconds(2), std::chrono::seconds(1), 1 << 20, 200};
const VideoFrameGrab::Limits kGrabLimits{std::chrono::seconds(2), 4 << 20};

void play(const std::string& path)
{
    std::string error;
    const auto decoder = platform::MovieDecoder::open(path, kPlayLimits, error);
    if (!decoder)
        return;
    for (int i = 0; i < 4; ++i) {
        const auto picture = decoder->next({}, error);
        if (!picture)
            return;
        if (picture->width != decoder->width() || picture->height != decoder->height())
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    av_log_set_level(AV_LOG_QUIET);
    const MemoryFile file(data, size);
    play(file.path());
    if (const auto image = ffmpeg::keyFrameNear(file.path(), 1.0, kGrabLimits, {}); image && !image->isWellFormed())
        __builtin_trap();
    return 0;
}
