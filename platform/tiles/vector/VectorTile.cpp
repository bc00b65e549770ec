/*
 * Looks up layers by name and feature properties by key, with a linear search in which the first
 * match wins. The pointers and string views returned point into the tile's own data, so they last
 * only while it lives unchanged.
 */
#include "platform/tiles/vector/VectorTile.h"

#include <algorithm>

namespace platform {

const PropertyValue* VectorFeature::property(std::string_view key) const
{
    const auto found =
        std::find_if(properties.begin(), properties.end(), [key](const auto& entry) { return entry.first == key; });
    return found == properties.end() ? nullptr : &found->second;
}

// A missing property, one of another type and an empty string all give the same empty view.
std::string_view VectorFeature::text(std::string_view key) const
{
    const auto* value = property(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? std::string_view(*text) : std::string_view();
}

// Strings and booleans are not converted and give no number. Integers beyond 2^53 may be rounded.
std::optional<double> VectorFeature::number(std::string_view key) const
{
    const auto* value = property(key);
    if (!value)
        return std::nullopt;
    if (const auto* d = std::get_if<double>(value))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(value))
        return static_cast<double>(*i);
    if (const auto* u = std::get_if<std::uint64_t>(value))
        return static_cast<double>(*u);
    return std::nullopt;
}

const VectorLayer* VectorTile::layer(std::string_view name) const
{
    const auto found = std::find_if(layers.begin(), layers.end(), [name](const auto& l) { return l.name == name; });
    return found == layers.end() ? nullptr : &*found;
}

}  // namespace platform
