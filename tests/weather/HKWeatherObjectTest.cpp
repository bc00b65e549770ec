/*
 * Checks how an HKWeatherObject is filled from a parsed weather answer, and how it prints and
 * labels its values. Cases that parse text go through build(), which runs pugixml, builds the
 * record and counts the complaints logged about missing parents. The text is either a recorded
 * fixture or comes from channelWith() or a literal in the test. The expectations rest on a
 * distinction the record keeps: a property whose element is missing or not accepted holds empty
 * text, while a missing attribute of an accepted element leaves the property absent.
 */
#include "tests/support/LogCapture.h"
#include "tests/weather/WeatherFixtures.h"
#include "weather/HKWeatherObject.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <climits>

using weathertest::fixture;

namespace {

// build() compares each captured log line with this text, so any other line written while a record
// is built fails the test.
const char* const kMissingParent = "Error 'takeWOEID:longitude:yahooAPIKey:' aParentXMLElement = null";

// The order is that of the lines in description(), and the spelling must match its output exactly,
// "unitsPresure" included.
const char* const kNames[] = {
    "rootLastBuildDate", "locationCity",       "locationRegion",       "locationCountry",    "unitsTemperature",
    "unitsDistance",     "unitsPresure",       "unitsSpeed",           "windChill",          "windDirection",
    "windSpeed",         "atmosphereHumidity", "atmosphereVisibility", "atmospherePressure", "atmosphereRising",
    "astronomySunrise",  "astronomySunset",    "forecastDay",          "forecastDate",       "forecastLow",
    "forecastHigh",      "forecastText",       "forecastCode",         "conditionText",      "conditionCode",
    "conditionTemp",     "conditionDate",
};

// Parses the text and builds the record, counting the log lines it writes.
struct Built {
    HKWeatherObject record;
    std::size_t missingParentLines = 0;
};

// The parsed document dies when this returns, so the tests read the record with the XML tree
// already gone.
Built build(const std::string& xml)
{
    pugi::xml_document document;
    // A parse failure is reported but does not stop the helper; the text is printed with it to
    // show which input was bad.
    EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
    // Opened after parsing and just before the record is built, so the count covers the building
    // step alone.
    testsupport::LogCapture log;
    Built built{HKWeatherObject::weatherObjectFromDocument(document.document_element())};
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line, kMissingParent);
        ++built.missingParentLines;
    }
    return built;
}

// Supplies the query, results, channel and item levels, so a test spells out just the elements it
// is about. The first argument lands beside lastBuildDate in the channel, the second inside the
// item.
std::string channelWith(const std::string& children, const std::string& itemChildren = "")
{
    return "<query><results><channel><lastBuildDate>Mon, 07 Nov 2016 10:18 PM GMT</lastBuildDate>" + children +
           "<item>" + itemChildren + "</item></channel></results></query>";
}

}  // namespace

TEST(HKWeatherObject, InitIsEmptyTextEverywhere)
{
    const HKWeatherObject record;
    std::string expected;
    // The newline goes before each name except the first, so the expected text starts
    // "rootLastBuildDate = \nlocationCity = " and has no newline at its end.
    for (const char* name : kNames)
        expected += std::string(expected.empty() ? "" : "\n") + name + " = ";
    EXPECT_EQ(record.description(), expected);
    EXPECT_TRUE(record.isEmpty());
    // A new record holds a present but empty temperature, not std::nullopt; isEmpty() tells these
    // two apart.
    EXPECT_EQ(record.conditionTemp(), std::optional<std::string>(""));
}

TEST(HKWeatherObject, GlasgowAnswerFillsEveryPropertyFromTheFirstForecast)
{
    const Built built = build(fixture("yql-weather-glasgow-gb-metric.xml"));
    EXPECT_EQ(built.missingParentLines, 0u);
    EXPECT_FALSE(built.record.isEmpty());
    // Values are compared as text, spaces included: the region begins with a space of its own,
    // hence two spaces after its equals sign.
    EXPECT_EQ(built.record.description(), "rootLastBuildDate = Mon, 07 Nov 2016 10:18 PM GMT\n"
                                          "locationCity = Glasgow\n"
                                          "locationRegion =  Scotland\n"
                                          "locationCountry = United Kingdom\n"
                                          "unitsTemperature = C\n"
                                          "unitsDistance = km\n"
                                          "unitsPresure = mb\n"
                                          "unitsSpeed = km/h\n"
                                          "windChill = 37\n"
                                          "windDirection = 270\n"
                                          "windSpeed = 6.44\n"
                                          "atmosphereHumidity = 71\n"
                                          "atmosphereVisibility = 25.91\n"
                                          "atmospherePressure = 34067.08\n"
                                          "atmosphereRising = 0\n"
                                          "astronomySunrise = 7:38 am\n"
                                          "astronomySunset = 4:23 pm\n"
                                          "forecastDay = Mon\n"
                                          "forecastDate = 07 Nov 2016\n"
                                          "forecastLow = 1\n"
                                          "forecastHigh = 6\n"
                                          "forecastText = Partly Cloudy\n"
                                          "forecastCode = 30\n"
                                          "conditionText = Partly Cloudy\n"
                                          "conditionCode = 29\n"
                                          "conditionTemp = 3\n"
                                          "conditionDate = Mon, 07 Nov 2016 09:00 PM GMT");
}

TEST(HKWeatherObject, OtherRecordedAnswers)
{
    const Built zurich = build(fixture("yql-weather-zurich-ch-imperial.xml"));
    EXPECT_EQ(zurich.record.rootLastBuildDate(), "Fri, 22 Jul 2016 03:17 PM CEST");
    EXPECT_EQ(zurich.record.locationRegion(), " ZH");
    EXPECT_EQ(zurich.record.unitsTemperature(), "F");
    EXPECT_EQ(zurich.record.unitsSpeed(), "mph");
    EXPECT_EQ(zurich.record.astronomySunset(), "9:10 pm");
    EXPECT_EQ(zurich.record.forecastText(), "Thunderstorms");
    EXPECT_EQ(zurich.record.conditionTemp(), "72");
    // The convert methods return the label of the other system for imperial units, so F gives C
    // and mph gives km/h.
    EXPECT_EQ(zurich.record.unitsConvertTemperature(), "C");
    EXPECT_EQ(zurich.record.unitsConvertDistance(), "km");
    EXPECT_EQ(zurich.record.unitsConvertPresure(), "pm");
    EXPECT_EQ(zurich.record.unitsConvertSpeed(), "km/h");
    EXPECT_EQ(zurich.record.unitsTemperature(), "F");  // the labels never change a value

    const Built changsha = build(fixture("yql-weather-changsha-cn-metric.xml"));
    EXPECT_EQ(changsha.record.locationCity(), "Changsha");
    EXPECT_EQ(changsha.record.forecastDate(), "20 Nov 2016");
    EXPECT_EQ(changsha.record.forecastText(), "Scattered Showers");
    EXPECT_EQ(changsha.record.conditionText(), "Cloudy");
    EXPECT_FALSE(changsha.record.isEmpty());

    // <results/> without a channel: every lookup under the channel or the
    // item is logged (nine), nothing is filled.
    const Built none = build(fixture("yql-empty-results.xml"));
    // The channel lookup itself is not logged, because its parent, the results element, exists.
    // Nine is made up of seven lookups in the missing channel and two in the missing item.
    EXPECT_EQ(none.missingParentLines, 9u);
    EXPECT_EQ(none.record.description(), HKWeatherObject().description());
    EXPECT_TRUE(none.record.isEmpty());
}

TEST(HKWeatherObject, MissingParentsAreLoggedOncePerLookup)
{
    // The root exists here, so looking for results in it is not logged. The channel lookup then
    // has no parent, which adds one line to the nine: 10.
    const Built noResults = build("<error><description>Query syntax error</description></error>");
    EXPECT_EQ(noResults.missingParentLines, 10u);
    EXPECT_EQ(noResults.record.description(), HKWeatherObject().description());

    const Built noItem = build("<query><results><channel><lastBuildDate>today</lastBuildDate>"
                               "<yweather:wind chill=\"37\" direction=\"270\" speed=\"6.44\"/>"
                               "</channel></results></query>");
    // With a channel present, just the forecast and condition lookups lack their parent, the item.
    EXPECT_EQ(noItem.missingParentLines, 2u);
    EXPECT_EQ(noItem.record.windDirection(), "270");
    EXPECT_EQ(noItem.record.forecastDay(), "");
    EXPECT_EQ(noItem.record.conditionTemp(), "");
    // A filled wind element and build date do not make the record count as filled; the condition
    // temperature is still empty text.
    EXPECT_TRUE(noItem.record.isEmpty());

    // A null root is a missing parent too.
    testsupport::LogCapture log;
    // Without a root even the search for results has no parent, one more than the ten above, so 11
    // lines are expected.
    EXPECT_TRUE(HKWeatherObject::weatherObjectFromDocument(pugi::xml_node()).isEmpty());
    EXPECT_EQ(log.lines().size(), 11u);
}

TEST(HKWeatherObject, GateAttributeDecidesWholeElement)
{
    // Units without "temperature": all four unit properties stay empty.
    const Built units = build(channelWith("<yweather:units distance=\"mi\" pressure=\"in\" speed=\"mph\"/>"));
    EXPECT_EQ(units.record.unitsTemperature(), "");
    EXPECT_EQ(units.record.unitsDistance(), "");
    EXPECT_EQ(units.record.unitsPresure(), "");
    EXPECT_EQ(units.record.unitsSpeed(), "");

    // With its gate, a missing attribute leaves the property absent.
    const Built condition = build(channelWith("", "<yweather:condition text=\"Rain\" code=\"12\"/>"));
    EXPECT_EQ(condition.record.conditionText(), "Rain");
    EXPECT_EQ(condition.record.conditionTemp(), std::nullopt);
    EXPECT_EQ(condition.record.conditionDate(), std::nullopt);
    EXPECT_FALSE(condition.record.isEmpty());  // an absent temperature is not the empty text
    // An absent value prints as "(null)". The newlines on both sides pin the whole line, which
    // works because conditionDate follows it.
    EXPECT_NE(condition.record.description().find("\nconditionTemp = (null)\n"), std::string::npos);
}

TEST(HKWeatherObject, NamesAreLiteralAndFirstMatchWins)
{
    // Element names are compared as plain text, prefix and case included, so none of the three
    // location spellings matches and neither does "Yweather:condition". For the repeated chill
    // attribute and the repeated forecast element, the first one counts.
    const Built built =
        build(channelWith("<yweather:Location city=\"Upper\"/><yw:location city=\"Prefix\"/><location city=\"Bare\"/>"
                          "<yweather:wind chill=\"1\" chill=\"2\" direction=\"90\"/>",
                          "<yweather:forecast day=\"Mon\" high=\"6\"/><yweather:forecast day=\"Tue\" high=\"5\"/>"
                          "<Yweather:condition text=\"Cased\" temp=\"9\"/>"));
    EXPECT_EQ(built.record.locationCity(), "");
    EXPECT_EQ(built.record.windChill(), "1");
    EXPECT_EQ(built.record.windDirection(), "90");
    EXPECT_EQ(built.record.forecastDay(), "Mon");
    EXPECT_EQ(built.record.forecastHigh(), "6");
    // The first forecast was accepted but has no low, so the value is absent. The condition below
    // was not found at all, so its text is empty.
    EXPECT_EQ(built.record.forecastLow(), std::nullopt);
    EXPECT_EQ(built.record.conditionText(), "");
}

TEST(HKWeatherObject, TextsAreDecodedAndEntitiesNotExpanded)
{
    // Declares one internal and one external entity. pugixml does not expand entities declared in
    // a DOCTYPE, so the references must come through as written, while predefined and numeric ones
    // are decoded.
    const Built built =
        build("<!DOCTYPE query [<!ENTITY boom \"EXPANDED\"><!ENTITY file SYSTEM \"file:///etc/hostname\">]>"
              "<query><results><channel><lastBuildDate>&boom;&file;</lastBuildDate>"
              "<yweather:location city=\"Z\xC3\xBCrich &amp; S&#xE4;o\" region=\"&boom;\"/>"
              "<item><yweather:condition text=\"Fair\" temp=\"\"/></item></channel></results></query>");
    EXPECT_EQ(built.record.rootLastBuildDate(), "&boom;&file;");
    // The raw UTF-8 bytes pass through unchanged and &#xE4; becomes the two bytes C3 A4. A hex
    // escape in a C++ literal swallows following hex digits, so the text after one must not start
    // with a to f or a digit.
    EXPECT_EQ(built.record.locationCity(), "Z\xC3\xBCrich & S\xC3\xA4o");
    EXPECT_EQ(built.record.locationRegion(), "&boom;");
    EXPECT_TRUE(built.record.isEmpty());  // temp is the empty text
}

TEST(HKWeatherObject, RisingByCode)
{
    // Codes outside 0 to 2 give empty text. The negative ones, down to INT32_MIN, would show up a
    // lookup that used the code as an index without checking its lower bound.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "steady"}, {1, "rising"}, {2, "falling"}, {3, ""}, {-1, ""}, {INT32_MIN, ""},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(HKWeatherObject::risingByCode(code), text) << code;
}

TEST(HKWeatherObject, UnitLabels)
{
    using Text = HKWeatherObject::Text;
    // The same unit is stored in all four properties, and the other fields hold what each convert
    // method should then return.
    struct Case {
        Text unit;
        Text temperature, distance, pressure, speed;
    };
    // A label changes just in the column it belongs to: "mi" becomes "km" as a distance but stays
    // "mi" as a temperature, pressure or speed. Matching is by case, so "Mi" and "MPH" stay as
    // they are, while "f" has its own lower-case answer "c". Empty and absent units are returned
    // unchanged and are not turned into each other.
    const Case cases[] = {
        {"F", "C", "F", "F", "F"},
        {"f", "c", "f", "f", "f"},
        {"C", "C", "C", "C", "C"},
        {"", "", "", "", ""},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"mi", "mi", "km", "mi", "mi"},
        {"Mi", "Mi", "Mi", "Mi", "Mi"},
        {"in", "in", "in", "pm", "in"},
        {"mph", "mph", "mph", "mph", "km/h"},
        {"MPH", "MPH", "MPH", "MPH", "MPH"},
    };
    for (const Case& c : cases) {
        HKWeatherObject record;
        record.setUnitsTemperature(c.unit);
        record.setUnitsDistance(c.unit);
        record.setUnitsPresure(c.unit);
        record.setUnitsSpeed(c.unit);
        // Gives the absent row a readable name in failure messages, where the optional holds no
        // text to print.
        const std::string label = c.unit.value_or("(absent)");
        EXPECT_EQ(record.unitsConvertTemperature(), c.temperature) << label;
        EXPECT_EQ(record.unitsConvertDistance(), c.distance) << label;
        EXPECT_EQ(record.unitsConvertPresure(), c.pressure) << label;
        EXPECT_EQ(record.unitsConvertSpeed(), c.speed) << label;
    }
}
