/*
 * Maps the planes of a frame buffer for reading, with one mmap per descriptor, and points each
 * plane into its mapping. The constructor either maps them all or leaves both lists empty.
 * beginRead and endRead walk the same mappings that the destructor releases.
 */
#include "platform/camera/libcamera/MappedPlanes.h"

#include "platform/RetryOnInterrupt.h"

#include <linux/dma-buf.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

#include <algorithm>

namespace platform {

namespace {

void sync(int fd, uint64_t flags)
{
    // The result is dropped: a descriptor that is no dma-buf refuses the request, and nothing here
    // depends on it.
    dma_buf_sync request{flags | DMA_BUF_SYNC_READ};
    retryOnInterrupt([&] { return ::ioctl(fd, DMA_BUF_IOCTL_SYNC, &request); });
}

}  // namespace

MappedPlanes::MappedPlanes(std::span<const Plane> planes)
{
    // An end that wraps round would make the length worked out below too small.
    if (std::any_of(planes.begin(), planes.end(), [](const Plane& p) { return p.offset + p.length < p.offset; }))
        return;
    for (const Plane& plane : planes) {
        // The mapping must reach the furthest end among planes of this descriptor: offsets 0 and
        // 800 with lengths 800 and 400 need 1200 bytes.
        std::size_t length = 0;
        for (const Plane& other : planes)
            if (other.fd == plane.fd)
                length = std::max(length, other.offset + other.length);
        auto mapping =
            std::find_if(mappings_.begin(), mappings_.end(), [&](const Mapping& m) { return m.fd == plane.fd; });
        if (mapping == mappings_.end()) {
            void* address = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, plane.fd, 0);
            if (address == MAP_FAILED) {
                unmap();
                return;
            }
            mapping = mappings_.insert(mappings_.end(), Mapping{plane.fd, address, length});
        }
        planes_.push_back({static_cast<const uint8_t*>(mapping->address) + plane.offset, plane.length});
    }
}

MappedPlanes::~MappedPlanes() { unmap(); }

void MappedPlanes::unmap()
{
    for (const Mapping& mapping : mappings_)
        ::munmap(mapping.address, mapping.length);
    mappings_.clear();
    planes_.clear();
}

void MappedPlanes::beginRead() const
{
    for (const Mapping& mapping : mappings_)
        sync(mapping.fd, DMA_BUF_SYNC_START);
}

void MappedPlanes::endRead() const
{
    for (const Mapping& mapping : mappings_)
        sync(mapping.fd, DMA_BUF_SYNC_END);
}

}  // namespace platform
