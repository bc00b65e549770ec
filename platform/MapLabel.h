#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A name a drawn tile offers to the map, which places the labels of all the
// tiles it shows in one layer above them, per view, so that none is cut at a
// tile's edge and none covers another. Positions are in the tile's pixels
// (x from the west, y from the north); a tile offers only the labels whose
// anchor lies inside it, so a name in the buffer of two tiles comes once.
struct MapLabel {
    enum class Kind {
        Place,  // a town, village or suburb: text centred on `path[0]`
        Peak,   // a summit: a mark at `path[0]`, its name and elevation beside
        Water,  // a lake or sea name, centred on `path[0]`
        Road,   // a street or path name set along `path`, at least two points
    };
    Kind kind = Kind::Place;
    std::string text;
    // Higher first: where two would overlap, the one of lower importance
    // is left out.
    int importance = 0;
    std::vector<std::pair<float, float>> path;
    float textPixels = 12;             // the text's height, in the tile's pixels
    std::uint32_t color = 0xff000000;  // ARGB of the text
    std::uint32_t halo = 0xffffffff;   // ARGB of the outline that keeps it readable
};

}  // namespace platform
