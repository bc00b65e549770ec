/*
 * Holds one weather report as optional texts, with a getter and a setter for each value. A record
 * comes either from the constructor, with empty texts, or from the factory, which fills it from a
 * parsed XML document. The setters are for the filling stage: there is no locking, so a record
 * shared between threads must not be changed any more. The label methods derive their result from
 * the stored units on each call and leave the record as it is.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace pugi {
// The forward declaration is enough for the reference parameter of the factory, so users of this
// header do not need pugixml unless they call it.
class xml_node;
}

// One weather report, every value the text the service delivered. A value
// is either a text or absent; absent is not the same as empty. A record is
// filled once and only read after it has been handed out.
class HKWeatherObject {
public:
    using Text = std::optional<std::string>;

    // Every property starts as the empty text.
    HKWeatherObject();

    // Built from the root element of a weather document; never fails.
    static HKWeatherObject weatherObjectFromDocument(const pugi::xml_node& root);

    // "steady", "rising", "falling" for 0, 1, 2; the empty text otherwise.
    static std::string risingByCode(int32_t code);

    // True when the build date or the current temperature is the empty text. It says nothing about
    // the other values, which may still be empty or absent.
    bool isEmpty() const;
    // One "name = value" line per property in declaration order.
    std::string description() const;

    // The metric labels for the imperial ones; other labels pass unchanged.
    Text unitsConvertTemperature() const;
    // "mi" becomes "km".
    Text unitsConvertDistance() const;
    Text unitsConvertPresure() const;
    // "mph" becomes "km/h".
    Text unitsConvertSpeed() const;

    // The getters return references into the record, valid only while it lives and showing later
    // changes by a setter. Copy the value if it must outlast the record, and test it before
    // dereferencing, as it may be absent.
    const Text& rootLastBuildDate() const { return rootLastBuildDate_; }
    const Text& locationCity() const { return locationCity_; }
    const Text& locationRegion() const { return locationRegion_; }
    const Text& locationCountry() const { return locationCountry_; }
    const Text& unitsTemperature() const { return unitsTemperature_; }
    const Text& unitsDistance() const { return unitsDistance_; }
    const Text& unitsPresure() const { return unitsPresure_; }
    const Text& unitsSpeed() const { return unitsSpeed_; }
    const Text& windChill() const { return windChill_; }
    const Text& windDirection() const { return windDirection_; }
    const Text& windSpeed() const { return windSpeed_; }
    const Text& atmosphereHumidity() const { return atmosphereHumidity_; }
    const Text& atmosphereVisibility() const { return atmosphereVisibility_; }
    const Text& atmospherePressure() const { return atmospherePressure_; }
    const Text& atmosphereRising() const { return atmosphereRising_; }
    const Text& astronomySunrise() const { return astronomySunrise_; }
    const Text& astronomySunset() const { return astronomySunset_; }
    const Text& forecastDay() const { return forecastDay_; }
    const Text& forecastDate() const { return forecastDate_; }
    const Text& forecastLow() const { return forecastLow_; }
    const Text& forecastHigh() const { return forecastHigh_; }
    const Text& forecastText() const { return forecastText_; }
    const Text& forecastCode() const { return forecastCode_; }
    const Text& conditionText() const { return conditionText_; }
    const Text& conditionCode() const { return conditionCode_; }
    const Text& conditionTemp() const { return conditionTemp_; }
    const Text& conditionDate() const { return conditionDate_; }

    // The setters take their value by copy and move it in, so a temporary costs no extra copy.
    // Passing std::nullopt marks a value absent, which differs from setting "".
    void setRootLastBuildDate(Text value) { rootLastBuildDate_ = std::move(value); }
    void setLocationCity(Text value) { locationCity_ = std::move(value); }
    void setLocationRegion(Text value) { locationRegion_ = std::move(value); }
    void setLocationCountry(Text value) { locationCountry_ = std::move(value); }
    void setUnitsTemperature(Text value) { unitsTemperature_ = std::move(value); }
    void setUnitsDistance(Text value) { unitsDistance_ = std::move(value); }
    void setUnitsPresure(Text value) { unitsPresure_ = std::move(value); }
    void setUnitsSpeed(Text value) { unitsSpeed_ = std::move(value); }
    void setWindChill(Text value) { windChill_ = std::move(value); }
    void setWindDirection(Text value) { windDirection_ = std::move(value); }
    void setWindSpeed(Text value) { windSpeed_ = std::move(value); }
    void setAtmosphereHumidity(Text value) { atmosphereHumidity_ = std::move(value); }
    void setAtmosphereVisibility(Text value) { atmosphereVisibility_ = std::move(value); }
    void setAtmospherePressure(Text value) { atmospherePressure_ = std::move(value); }
    void setAtmosphereRising(Text value) { atmosphereRising_ = std::move(value); }
    void setAstronomySunrise(Text value) { astronomySunrise_ = std::move(value); }
    void setAstronomySunset(Text value) { astronomySunset_ = std::move(value); }
    void setForecastDay(Text value) { forecastDay_ = std::move(value); }
    void setForecastDate(Text value) { forecastDate_ = std::move(value); }
    void setForecastLow(Text value) { forecastLow_ = std::move(value); }
    void setForecastHigh(Text value) { forecastHigh_ = std::move(value); }
    void setForecastText(Text value) { forecastText_ = std::move(value); }
    void setForecastCode(Text value) { forecastCode_ = std::move(value); }
    void setConditionText(Text value) { conditionText_ = std::move(value); }
    void setConditionCode(Text value) { conditionCode_ = std::move(value); }
    void setConditionTemp(Text value) { conditionTemp_ = std::move(value); }
    void setConditionDate(Text value) { conditionDate_ = std::move(value); }

private:
    // One of the two values isEmpty() looks at. It comes from the text of an element, not from an
    // attribute, so the factory never makes it absent.
    Text rootLastBuildDate_;
    // The location values are filled only if the element has a city, so the city is never absent
    // after the factory, though region and country can be.
    Text locationCity_;
    Text locationRegion_;
    Text locationCountry_;
    // Decides whether the factory fills any of the units; without it the four labels stay empty
    // and the unitsConvert methods return empty texts.
    Text unitsTemperature_;
    Text unitsDistance_;
    Text unitsPresure_;
    Text unitsSpeed_;
    // Gate for the wind values: direction and speed stay empty when the element has no chill.
    Text windChill_;
    Text windDirection_;
    Text windSpeed_;
    // Gate for visibility, pressure and rising in the same way.
    Text atmosphereHumidity_;
    Text atmosphereVisibility_;
    Text atmospherePressure_;
    Text atmosphereRising_;
    // Gate for the sunset.
    Text astronomySunrise_;
    Text astronomySunset_;
    // Gate for the forecast values, which describe a single day.
    Text forecastDay_;
    Text forecastDate_;
    Text forecastLow_;
    Text forecastHigh_;
    Text forecastText_;
    Text forecastCode_;
    // Gate for the condition values: without a text the temperature stays empty too, and isEmpty()
    // is then true.
    Text conditionText_;
    Text conditionCode_;
    // The other value isEmpty() looks at.
    Text conditionTemp_;
    // A further member also needs an entry in the constructor, or it starts out absent, and rows
    // in the tables of the factory and description().
    Text conditionDate_;
};
