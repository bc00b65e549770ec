#pragma once

#include "platform/camera/libcamera/FrameConverter.h"

#include <cstddef>
#include <span>
#include <vector>

namespace platform {

// The planes of one frame buffer mapped for reading, for the buffer's life.
// Planes that share a descriptor (one dma-buf holding them all) share one
// mapping. Reads go between beginRead and endRead, which tell a dma-buf
// that the processor looks (for caches); other memory ignores them.
class MappedPlanes {
public:
    struct Plane {
        int fd = -1;
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    // Nothing mapped (planes() empty) when a plane cannot be.
    explicit MappedPlanes(std::span<const Plane> planes);
    ~MappedPlanes();
    MappedPlanes(const MappedPlanes&) = delete;
    MappedPlanes& operator=(const MappedPlanes&) = delete;

    std::span<const PixelPlane> planes() const { return planes_; }
    void beginRead() const;
    void endRead() const;

private:
    struct Mapping {
        int fd;
        void* address;
        std::size_t length;
    };
    void unmap();

    std::vector<Mapping> mappings_;
    std::vector<PixelPlane> planes_;
};

}  // namespace platform
