/*
 * Parses a reverse-geocoding answer and keeps three outcomes apart: no value for a body that is
 * not a usable answer, an empty list when nothing was found, and a list of one placemark. Fields
 * are read leniently: one that is missing or of the wrong type becomes an empty text or 0, not an
 * error. The address lines are built last, because they combine the fields already filled in.
 */
#include "platform/nominatim/NominatimPlacemarks.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <initializer_list>
#include <string>

namespace platform {

namespace {

using nlohmann::json;

// The first of the keys that holds a non-empty text.
std::string text(const json& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
            return it->get<std::string>();
        }
    }
    return {};
}

// Takes a JSON number or a text, so 47.37 and "47.37" read the same. A text that does not start
// with a number leaves 0. from_chars expects a dot whatever the process locale says.
double number(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it != object.end() && it->is_number()) {
        return it->get<double>();
    }
    const std::string s = text(object, {key});
    double value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

std::string joined(const std::string& a, const std::string& b) { return a.empty() ? b : b.empty() ? a : a + " " + b; }

std::vector<std::string> split(const std::string& s, const std::string& separator)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= s.size();) {
        // Without a further separator find() gives npos, which min() turns into the end of the
        // text. Empty parts are dropped: "a, , b" gives "a" and "b".
        const auto end = std::min(s.find(separator, start), s.size());
        if (end > start) {
            parts.push_back(s.substr(start, end - start));
        }
        start = end + separator.size();
    }
    return parts;
}

// Most precise first: the place's own name, street, postcode and town, the
// region when there is no town, the country.
std::vector<std::string> addressLines(const Placemark& p, const std::string& displayName)
{
    std::vector<std::string> lines;
    auto add = [&](const std::string& line) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    };
    // When the place found is the street itself, its name would otherwise appear twice.
    if (p.name != p.thoroughfare) {
        add(p.name);
    }
    add(joined(p.subThoroughfare, p.thoroughfare));
    add(joined(p.postalCode, p.locality));
    if (p.locality.empty()) {
        add(p.administrativeArea);
    }
    add(p.country);
    return lines.empty() ? split(displayName, ", ") : lines;
}

Placemark placemarkOf(const json& answer)
{
    static const json noAddress = json::object();
    const auto it = answer.find("address");
    const json& address = it != answer.end() && it->is_object() ? *it : noAddress;

    Placemark p;
    p.latitude = number(answer, "lat");
    p.longitude = number(answer, "lon");
    p.name = text(answer, {"name"});
    p.thoroughfare = text(address, {"road", "pedestrian", "footway", "path", "cycleway"});
    p.subThoroughfare = text(address, {"house_number"});
    p.postalCode = text(address, {"postcode"});
    p.locality = text(address, {"city", "town", "village", "hamlet", "municipality"});
    p.administrativeArea = text(address, {"state", "province", "region", "county"});
    p.country = text(address, {"country"});
    p.isoCountryCode = text(address, {"country_code"});
    for (auto& c : p.isoCountryCode) {
        // toupper is undefined for negative values other than EOF, hence the step through unsigned
        // char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    p.formattedAddressLines = addressLines(p, text(answer, {"display_name"}));
    return p;
}

}  // namespace

std::optional<std::vector<Placemark>> placemarksFromNominatim(std::string_view body)
{
    // With exceptions off, malformed JSON yields a discarded value, which is not an object and so
    // fails the next check.
    const json answer = json::parse(body.begin(), body.end(), nullptr, false);
    if (!answer.is_object()) {
        return std::nullopt;
    }
    if (answer.contains("error")) {
        return std::vector<Placemark>{};
    }
    if (!answer.contains("lat") || !answer.contains("lon")) {
        return std::nullopt;
    }
    auto placemark = placemarkOf(answer);
    if (placemark.formattedAddressLines.empty()) {
        return std::vector<Placemark>{};
    }
    return std::vector<Placemark>{std::move(placemark)};
}

}  // namespace platform
