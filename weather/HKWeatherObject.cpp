/*
 * Builds a flat record of texts from a weather answer in XML and offers it for display.
 * weatherObjectFromDocument() first looks up the elements it needs, then walks a table that ties
 * each attribute to a member of the record. Values stay as text and are not checked or converted.
 * A member is "" when its element contributed nothing and has no value when the element was read
 * but lacked that attribute; description() shows the difference. The unitsConvert functions
 * translate unit labels only, never the readings themselves.
 */
#include "weather/HKWeatherObject.h"

#include "platform/Log.h"

#include <pugixml.hpp>

#include <array>

namespace {

using Text = HKWeatherObject::Text;

// The service's elements are found by their literal qualified names: the
// document's own namespace declarations play no part.
pugi::xml_node childNamed(const pugi::xml_node& parent, const char* name)
{
    // A null parent is logged but does no harm: pugixml returns a null node for the child of a
    // null node, so lookups can be chained without a test after each.
    if (!parent)
        platform::log("Error 'takeWOEID:longitude:yahooAPIKey:' aParentXMLElement = null");
    return parent.child(name);
}

Text attributeNamed(const pugi::xml_node& element, const char* name)
{
    // Keeps an absent attribute, which gives no value, apart from one that is present but empty,
    // which gives "".
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        return std::nullopt;
    return std::string(attribute.value());
}

// Positions in the list of attribute-bearing elements.
enum Element { Location, Units, Wind, Atmosphere, Astronomy, Forecast, Condition, ElementCount };

}  // namespace

// Every member starts as "" and not as an absent value, so a record that was never filled answers
// true to isEmpty().
HKWeatherObject::HKWeatherObject()
    : rootLastBuildDate_(""),
      locationCity_(""),
      locationRegion_(""),
      locationCountry_(""),
      unitsTemperature_(""),
      unitsDistance_(""),
      unitsPresure_(""),
      unitsSpeed_(""),
      windChill_(""),
      windDirection_(""),
      windSpeed_(""),
      atmosphereHumidity_(""),
      atmosphereVisibility_(""),
      atmospherePressure_(""),
      atmosphereRising_(""),
      astronomySunrise_(""),
      astronomySunset_(""),
      forecastDay_(""),
      forecastDate_(""),
      forecastLow_(""),
      forecastHigh_(""),
      forecastText_(""),
      forecastCode_(""),
      conditionText_(""),
      conditionCode_(""),
      conditionTemp_(""),
      conditionDate_("")
{
}

HKWeatherObject HKWeatherObject::weatherObjectFromDocument(const pugi::xml_node& root)
{
    // Lookups go on after a miss, and each one below a null parent logs a line. If "results" is
    // absent, the ten lookups that depend on it, directly or through channel and item, log ten
    // lines.
    const pugi::xml_node results = childNamed(root, "results");
    const pugi::xml_node channel = childNamed(results, "channel");
    const pugi::xml_node item = childNamed(channel, "item");
    const pugi::xml_node lastBuildDate = childNamed(channel, "lastBuildDate");
    // Indexed by Element, with ElementCount as its size, so a new element has to be added to the
    // enum before ElementCount. Slots start as null nodes.
    std::array<pugi::xml_node, ElementCount> elements;
    elements[Location] = childNamed(channel, "yweather:location");
    elements[Units] = childNamed(channel, "yweather:units");
    elements[Wind] = childNamed(channel, "yweather:wind");
    elements[Atmosphere] = childNamed(channel, "yweather:atmosphere");
    elements[Astronomy] = childNamed(channel, "yweather:astronomy");
    // child() returns the first match, so if the item holds several forecasts only the first one
    // is recorded.
    elements[Forecast] = childNamed(item, "yweather:forecast");
    elements[Condition] = childNamed(item, "yweather:condition");

    HKWeatherObject record;
    // The build date is the text inside an element, not an attribute, so it is handled apart from
    // the table. An element without text gives "".
    if (lastBuildDate)
        record.rootLastBuildDate_ = std::string(lastBuildDate.text().get());

    // One row of the table: where to look, which attribute to read, and a pointer to the member
    // that receives it.
    struct Mapping {
        Element element;
        const char* attribute;
        Text HKWeatherObject::*property;
    };
    // Grouped by element; the first attribute of a group is its gate: an
    // element without it fills none of its properties.
    static constexpr Mapping mappings[] = {
        {Location, "city", &HKWeatherObject::locationCity_},
        {Location, "region", &HKWeatherObject::locationRegion_},
        {Location, "country", &HKWeatherObject::locationCountry_},
        {Units, "temperature", &HKWeatherObject::unitsTemperature_},
        {Units, "distance", &HKWeatherObject::unitsDistance_},
        {Units, "pressure", &HKWeatherObject::unitsPresure_},
        {Units, "speed", &HKWeatherObject::unitsSpeed_},
        {Wind, "chill", &HKWeatherObject::windChill_},
        {Wind, "direction", &HKWeatherObject::windDirection_},
        {Wind, "speed", &HKWeatherObject::windSpeed_},
        {Atmosphere, "humidity", &HKWeatherObject::atmosphereHumidity_},
        {Atmosphere, "visibility", &HKWeatherObject::atmosphereVisibility_},
        {Atmosphere, "pressure", &HKWeatherObject::atmospherePressure_},
        {Atmosphere, "rising", &HKWeatherObject::atmosphereRising_},
        {Astronomy, "sunrise", &HKWeatherObject::astronomySunrise_},
        {Astronomy, "sunset", &HKWeatherObject::astronomySunset_},
        {Forecast, "day", &HKWeatherObject::forecastDay_},
        {Forecast, "date", &HKWeatherObject::forecastDate_},
        {Forecast, "low", &HKWeatherObject::forecastLow_},
        {Forecast, "high", &HKWeatherObject::forecastHigh_},
        {Forecast, "text", &HKWeatherObject::forecastText_},
        {Forecast, "code", &HKWeatherObject::forecastCode_},
        {Condition, "text", &HKWeatherObject::conditionText_},
        {Condition, "code", &HKWeatherObject::conditionCode_},
        {Condition, "temp", &HKWeatherObject::conditionTemp_},
        {Condition, "date", &HKWeatherObject::conditionDate_},
    };
    // Lives outside the loop because the decision made at the first row of a group holds for the
    // rows that follow.
    bool gateOpen = false;
    for (std::size_t i = 0; i < std::size(mappings); ++i) {
        const Mapping& mapping = mappings[i];
        const pugi::xml_node& element = elements[mapping.element];
        // A group starts at the first row or where the element differs from the row before. Rows
        // of one element must therefore stay together; if they were split, the second part would
        // be gated by its own first attribute.
        if (i == 0 || mappings[i - 1].element != mapping.element)
            gateOpen = element && element.attribute(mapping.attribute);
        // A location with a city but no region leaves the region without a value. A location
        // without a city is skipped, and its city, region and country all stay "".
        if (gateOpen)
            record.*mapping.property = attributeNamed(element, mapping.attribute);
    }
    return record;
}

// Takes a number, while the record holds its rising value as text, so the caller converts it
// first. A code outside 0 to 2 gives "".
std::string HKWeatherObject::risingByCode(int32_t code)
{
    switch (code) {
    case 0:
        return "steady";
    case 1:
        return "rising";
    case 2:
        return "falling";
    default:
        return "";
    }
}

// Either text being "" is enough. A record with a build date but no condition element counts as
// empty, because its temperature was never filled.
bool HKWeatherObject::isEmpty() const { return rootLastBuildDate_ == "" || conditionTemp_ == ""; }

std::string HKWeatherObject::description() const
{
    // The order of the rows is the order of the output lines. A new member has to be added here as
    // well to appear in the text.
    static constexpr std::pair<const char*, Text HKWeatherObject::*> lines[] = {
        {"rootLastBuildDate", &HKWeatherObject::rootLastBuildDate_},
        {"locationCity", &HKWeatherObject::locationCity_},
        {"locationRegion", &HKWeatherObject::locationRegion_},
        {"locationCountry", &HKWeatherObject::locationCountry_},
        {"unitsTemperature", &HKWeatherObject::unitsTemperature_},
        {"unitsDistance", &HKWeatherObject::unitsDistance_},
        {"unitsPresure", &HKWeatherObject::unitsPresure_},
        {"unitsSpeed", &HKWeatherObject::unitsSpeed_},
        {"windChill", &HKWeatherObject::windChill_},
        {"windDirection", &HKWeatherObject::windDirection_},
        {"windSpeed", &HKWeatherObject::windSpeed_},
        {"atmosphereHumidity", &HKWeatherObject::atmosphereHumidity_},
        {"atmosphereVisibility", &HKWeatherObject::atmosphereVisibility_},
        {"atmospherePressure", &HKWeatherObject::atmospherePressure_},
        {"atmosphereRising", &HKWeatherObject::atmosphereRising_},
        {"astronomySunrise", &HKWeatherObject::astronomySunrise_},
        {"astronomySunset", &HKWeatherObject::astronomySunset_},
        {"forecastDay", &HKWeatherObject::forecastDay_},
        {"forecastDate", &HKWeatherObject::forecastDate_},
        {"forecastLow", &HKWeatherObject::forecastLow_},
        {"forecastHigh", &HKWeatherObject::forecastHigh_},
        {"forecastText", &HKWeatherObject::forecastText_},
        {"forecastCode", &HKWeatherObject::forecastCode_},
        {"conditionText", &HKWeatherObject::conditionText_},
        {"conditionCode", &HKWeatherObject::conditionCode_},
        {"conditionTemp", &HKWeatherObject::conditionTemp_},
        {"conditionDate", &HKWeatherObject::conditionDate_},
    };
    std::string text;
    for (const auto& [name, property] : lines) {
        // The break goes before each line but the first, so the text does not end with one.
        if (!text.empty())
            text += '\n';
        const Text& value = this->*property;
        text += name;
        text += " = ";
        // "(null)" marks a member without a value; an empty one shows nothing after the equals
        // sign.
        text += value ? *value : "(null)";
    }
    return text;
}

// Gives the label that goes with a converted temperature and keeps its case. Other labels, and an
// absent one, come back unchanged, since an optional without a value is unequal to any text.
HKWeatherObject::Text HKWeatherObject::unitsConvertTemperature() const
{
    if (unitsTemperature_ == "F")
        return "C";
    if (unitsTemperature_ == "f")
        return "c";
    return unitsTemperature_;
}

HKWeatherObject::Text HKWeatherObject::unitsConvertDistance() const
{
    // The match is exact and case-sensitive, so "MI" would be returned as it is.
    return unitsDistance_ == "mi" ? Text("km") : unitsDistance_;
}

HKWeatherObject::Text HKWeatherObject::unitsConvertPresure() const
{
    return unitsPresure_ == "in" ? Text("pm") : unitsPresure_;
}

HKWeatherObject::Text HKWeatherObject::unitsConvertSpeed() const
{
    // Only "mph" is replaced; a label such as "km/h" passes through.
    return unitsSpeed_ == "mph" ? Text("km/h") : unitsSpeed_;
}
