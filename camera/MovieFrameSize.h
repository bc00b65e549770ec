#pragma once

#include <cstdint>
#include <string_view>

// The frame size of a recorded movie for a preview of `width` × `height`
// pixels: the preview's size, divided by 1.67 in each direction on machines
// whose identifier begins with "iPad3". H.264 in 4:2:0 needs even sides, so
// each side is then taken down to an even number of at least 2.
struct MovieFrameSize {
    int32_t width = 0;
    int32_t height = 0;

    static MovieFrameSize forPreview(int32_t width, int32_t height, std::string_view machine);

    bool operator==(const MovieFrameSize&) const = default;
};
