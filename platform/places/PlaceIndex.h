#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The shipped list of populated places (made by tools/make-places), held in
// memory with a grid of one-degree cells for nearest-place searches.
class PlaceIndex {
public:
    struct Place {
        double latitude = 0;
        double longitude = 0;
        std::string_view name;
        std::string_view region;  // empty when unknown
        std::string_view country;
        std::string_view countryCode;
    };

    // The index of the file, or null when it is missing or malformed.
    static std::shared_ptr<const PlaceIndex> load(const std::filesystem::path& file);
    // The index of the file's bytes, or null when they are malformed.
    static std::shared_ptr<const PlaceIndex> fromBytes(std::string bytes);
    // As load(), but each file is read only once per process.
    static std::shared_ptr<const PlaceIndex> shared(const std::filesystem::path& file);

    // The place nearest to the coordinate within `maxMetres`, if any.
    std::optional<Place> nearest(double latitude, double longitude, double maxMetres) const;
    std::size_t size() const { return places_.size(); }

private:
    struct Text {
        std::uint32_t offset = 0;
        std::uint8_t length = 0;
    };
    struct Region {
        std::uint16_t country = 0;
        Text name;
    };
    struct Country {
        Text code;
        Text name;
    };
    struct Entry {
        std::int32_t latitude = 0;  // 1e-5 degrees
        std::int32_t longitude = 0;
        std::uint16_t region = 0;
        Text name;
    };

    class Reader;
    bool parse();
    void buildGrid();
    std::string_view text(Text t) const { return std::string_view(bytes_).substr(t.offset, t.length); }
    Place place(const Entry& e) const;

    std::string bytes_;
    std::vector<Country> countries_;
    std::vector<Region> regions_;
    std::vector<Entry> places_;         // ordered by cell
    std::vector<std::uint32_t> cells_;  // start of each cell in places_, and the end
};

}  // namespace platform
