/*
 * Checks the weather tab's labels, caption colours and refresh buttons by feeding the main
 * screen's controller reports that are built in code or parsed from recorded XML. Each test calls
 * launch() and then acts through vc and reads the widgets back through views(). Reports go in at
 * two points: updateWeatherViewLabels for tests of formatting, and weatherUpdate for tests of how
 * an answer is received, including failed ones. The unit system is state of the launched screen,
 * so tests that compare units set it before each update.
 */
#include "MainScreenFixture.h"
#include "tests/weather/WeatherFixtures.h"
#include "weather/OpenMeteoWeatherBackend.h"

#include <pugixml.hpp>

#include <functional>

namespace {

using Edit = std::function<void(HKWeatherObject&)>;
using LabelOf = PointLabel* MainScreenViews::*;

// A report as the service sends it in imperial units.
std::shared_ptr<const HKWeatherObject> report(const Edit& edit = {})
{
    // Values stay as text, as the setters take them, so a test can also pass words, blanks or
    // std::nullopt.
    HKWeatherObject w;
    w.setRootLastBuildDate("Fri, 22 Jul 2016 03:17 PM CEST");
    w.setLocationCity("Zurich");
    w.setUnitsTemperature("F");
    w.setUnitsDistance("mi");
    w.setUnitsPresure("in");
    w.setUnitsSpeed("mph");
    w.setWindChill("72");
    w.setWindDirection("150");
    w.setWindSpeed("11");
    w.setAtmosphereHumidity("72");
    w.setAtmosphereVisibility("16.1");
    // A figure in millibars although the pressure unit says "in": the metric line shows 957.0 mb
    // as it stands and the imperial line converts it, 957.0 * 0.02953 = 28.260.
    w.setAtmospherePressure("957.0");
    w.setAtmosphereRising("0");
    w.setAstronomySunrise("5:54 am");
    w.setAstronomySunset("9:10 pm");
    w.setForecastLow("66");
    w.setForecastHigh("77");
    w.setConditionText("Scattered Showers");
    w.setConditionTemp("72");
    // Runs after the defaults so that a test can override one field and leave the rest valid. The
    // default argument is an empty std::function, which would throw if called, hence the check.
    if (edit)
        edit(w);
    return std::make_shared<const HKWeatherObject>(std::move(w));
}

// Parses a recorded answer with the same conversion from XML that HKWeatherObject offers its
// callers. A parse failure is reported but does not stop the test, which then goes on with
// whatever root the document has. The root element is only a handle into the local document, so
// the conversion has to happen before this function returns.
std::shared_ptr<const HKWeatherObject> recorded(const std::string& file)
{
    pugi::xml_document document;
    const std::string text = weathertest::fixture(file);
    EXPECT_TRUE(document.load_buffer(text.data(), text.size()));
    return std::make_shared<const HKWeatherObject>(
        HKWeatherObject::weatherObjectFromDocument(document.document_element()));
}

// Both helpers work on the launched screen, so tests use them after launch().
class WeatherTabTest : public MainScreenTest {
protected:
    // The button toggles between the two systems and cannot select one, so it is tapped only when
    // the current system differs from the one wanted. Asking twice for the same system therefore
    // changes nothing.
    void units(bool metric)
    {
        if (vc->isKmhUnit() != metric)
            vc->btnImperialTap(views().btnImperial);
    }
    // Takes a pointer to member so that tables can name a label before the screen exists; the
    // label is looked up anew on each call.
    QString text(LabelOf label) const { return (views().*label)->text(); }
};

// Each row changes one field of the default report and checks the one label that shows it, so a
// failing row points at a single formatting rule.
TEST_F(WeatherTabTest, LinesOfEachUnitSystemFromTheRecordsTexts)
{
    struct Case {
        bool metric;
        Edit edit;
        LabelOf label;
        const char* shown;
    };
    // Temperatures convert and then round: 73 gives (73 - 32) * 5 / 9 = 22.8, shown as 23. Only
    // the leading whole number is read: " 72.9F" counts as 72, which gives 22.2 and so 22, where
    // 72.9 would give 22.7 and so 23. The imperial line repeats the text untouched, blank
    // included. Visibility shows its figure twice, first multiplied by 100: 1 mile is 1.61 km,
    // hence 161.
    const Case cases[] = {
        {true, [](auto& w) { w.setConditionTemp("73"); }, &MainScreenViews::weatherViewTempLabel, "23°"},
        {true, [](auto& w) { w.setForecastLow("60"); }, &MainScreenViews::weatherViewLowLabel, "L 16°"},
        {true, [](auto& w) { w.setWindSpeed("10"); }, &MainScreenViews::weatherViewSpeedLabel, "Wind: 16.1 km/h"},
        {false, [](auto& w) { w.setAtmospherePressure("100"); }, &MainScreenViews::weatherViewPressureLabel,
         "Pressure: 2.953 in"},
        {true, [](auto& w) { w.setAtmosphereVisibility("1"); }, &MainScreenViews::weatherViewVisibilityLabel,
         "Visibility: 161  (1.61 km)"},
        {false, [](auto& w) { w.setAtmosphereVisibility("10"); }, &MainScreenViews::weatherViewVisibilityLabel,
         "Visibility: 1000  (10 mi)"},
        {true, [](auto& w) { w.setAstronomySunrise("6:05 pm"); }, &MainScreenViews::weatherViewSunriseLabel,
         "Sunrise: 18:05"},
        {true, [](auto& w) { w.setAstronomySunrise("dawn"); }, &MainScreenViews::weatherViewSunriseLabel,
         "Sunrise: dawn"},
        {false, [](auto& w) { w.setAstronomySunrise("6:05 pm"); }, &MainScreenViews::weatherViewSunriseLabel,
         "Sunrise: 6:05 pm"},
        {true, [](auto& w) { w.setWindDirection("200"); }, &MainScreenViews::weatherViewDirectionLabel,
         "Dir.:  S 200°"},
        // Texts without a number read as 0.
        {true, [](auto& w) { w.setConditionTemp("warm"); }, &MainScreenViews::weatherViewTempLabel, "-18°"},
        {true, [](auto& w) { w.setWindSpeed("calm"); }, &MainScreenViews::weatherViewSpeedLabel, "Wind: 0.0 km/h"},
        {false, [](auto& w) { w.setConditionTemp(" 72.9F"); }, &MainScreenViews::weatherViewTempLabel, " 72.9F°"},
        {true, [](auto& w) { w.setConditionTemp(" 72.9F"); }, &MainScreenViews::weatherViewTempLabel, "22°"},
        // The chill is shown as the service gave it, in both systems.
        {true, [](auto& w) { w.setWindChill("70"); }, &MainScreenViews::weatherViewChillLabel, "Chill: 70°"},
        {true, [](auto& w) { w.setAtmosphereRising("2"); }, &MainScreenViews::weatherViewRisingLabel,
         "Barometric pressure state: falling (2)"},
        {true, [](auto& w) { w.setAtmosphereRising("7"); }, &MainScreenViews::weatherViewRisingLabel,
         "Barometric pressure state:  (7)"},
        {true, [](auto& w) { w.setUnitsTemperature("f"); }, &MainScreenViews::weatherViewTempTypeLabel, "C"},
        {false, [](auto& w) { w.setUnitsTemperature("f"); }, &MainScreenViews::weatherViewTempTypeLabel, "f"},
        // An attribute the document lacked.
        {false, [](auto& w) { w.setWindChill(std::nullopt); }, &MainScreenViews::weatherViewChillLabel,
         "Chill: (null)°"},
    };
    launch();
    for (const Case& c : cases) {
        // Rows share one screen and mix the systems, so each sets its own before the report is
        // formatted.
        units(c.metric);
        vc->updateWeatherViewLabels(report(c.edit));
        // The expected text is streamed as well, to tell which row of the loop failed. It is
        // decoded as UTF-8 because of the degree sign.
        EXPECT_EQ(text(c.label), QString::fromUtf8(c.shown)) << c.shown;
    }
}

// Covers the whole tab from one parsed object shown in both systems, which also shows that
// formatting for one leaves the record fit for the other.
TEST_F(WeatherTabTest, ARecordedAnswerFillsEveryLineInBothSystems)
{
    const auto zurich = recorded("yql-weather-zurich-ch-imperial.xml");
    struct Line {
        LabelOf label;
        const char* imperial;
        const char* metric;
    };
    // Sample conversions: a low of 66 gives 18.9 and so 19°, 11 mph gives 17.7 km/h, and 16.1
    // miles give 25.91 km. Chill, humidity and direction read the same in both columns because
    // they are not converted.
    const Line lines[] = {
        {&MainScreenViews::weatherViewCityLabel, "Zurich", "Zurich"},
        {&MainScreenViews::weatherViewUpdatedDateLabel, "Updated: Fri, 22 Jul 2016 03:17 PM Local Time",
         "Updated: Fri, 22 Jul 2016 15:17 Local Time"},
        {&MainScreenViews::weatherViewDescriptionLabel, "Scattered Showers", "Scattered Showers"},
        {&MainScreenViews::weatherViewTempLabel, "72°", "22°"},
        {&MainScreenViews::weatherViewTempTypeLabel, "F", "C"},
        {&MainScreenViews::weatherViewLowLabel, "L 66°", "L 19°"},
        {&MainScreenViews::weatherViewHighLabel, "H 77°", "H 25°"},
        {&MainScreenViews::weatherViewChillLabel, "Chill: 72°", "Chill: 72°"},
        {&MainScreenViews::weatherViewDirectionLabel, "Dir.:  SE 150°", "Dir.:  SE 150°"},
        {&MainScreenViews::weatherViewSpeedLabel, "Wind: 11 mph", "Wind: 17.7 km/h"},
        {&MainScreenViews::weatherViewHumidityLabel, "Humidity: 72 %", "Humidity: 72 %"},
        {&MainScreenViews::weatherViewPressureLabel, "Pressure: 28.260 in", "Pressure: 957.0 mb"},
        {&MainScreenViews::weatherViewRisingLabel, "Barometric pressure state: steady (0)",
         "Barometric pressure state: steady (0)"},
        {&MainScreenViews::weatherViewVisibilityLabel, "Visibility: 1610  (16.1 mi)", "Visibility: 2591  (25.91 km)"},
        {&MainScreenViews::weatherViewSunriseLabel, "Sunrise: 5:54 am", "Sunrise: 5:54"},
        {&MainScreenViews::weatherViewSunsetLabel, "Sunset: 9:10 pm", "Sunset: 21:10"},
    };
    launch();
    for (const bool metric : {false, true}) {
        units(metric);
        vc->updateWeatherViewLabels(zurich);
        for (const Line& line : lines)
            EXPECT_EQ(text(line.label), QString::fromUtf8(metric ? line.metric : line.imperial)) << line.imperial;
    }
}

TEST_F(WeatherTabTest, CaptionsTakeTheSchemesCaptionColour)
{
    // The number is how many characters from the start of the line take the caption colour, such
    // as 5 for "Wind:". For the sunrise line it is 9, which takes in the space after the 8
    // characters of "Sunrise:".
    const std::pair<LabelOf, int> captions[] = {
        {&MainScreenViews::weatherViewChillLabel, 6},    {&MainScreenViews::weatherViewDirectionLabel, 5},
        {&MainScreenViews::weatherViewSpeedLabel, 5},    {&MainScreenViews::weatherViewHumidityLabel, 9},
        {&MainScreenViews::weatherViewPressureLabel, 9}, {&MainScreenViews::weatherViewVisibilityLabel, 11},
        {&MainScreenViews::weatherViewSunriseLabel, 9},  {&MainScreenViews::weatherViewSunsetLabel, 7},
    };
    const LabelOf plainLines[] = {&MainScreenViews::weatherViewRisingLabel, &MainScreenViews::weatherViewTempLabel,
                                  &MainScreenViews::weatherViewCityLabel, &MainScreenViews::weatherViewLowLabel};
    launch();
    for (const bool metric : {false, true}) {
        units(metric);
        // Changes the scheme on each pass, before the update that builds the coloured text. The
        // expected colour is read from vc afterwards, so no particular colour is assumed.
        vc->btnColorChange(views().btnColorChange);
        vc->updateWeatherViewLabels(report());
        for (const auto& [label, length] : captions) {
            // Only the colour is set, and whole vectors are compared, so a second run or another
            // attribute on the caption would fail as well.
            AttributedText::Attributes caption;
            caption.color = vc->weatherLabelColors();
            const std::vector<AttributedText::Run> runs = {{0, length, caption}};
            EXPECT_EQ((views().*label)->attributedText().runs(), runs) << text(label).toStdString();
        }
        // Lines outside the caption list must carry no runs, even the pressure state line, which
        // does begin with a caption.
        for (const LabelOf label : plainLines)
            EXPECT_TRUE((views().*label)->attributedText().runs().empty()) << text(label).toStdString();
    }
}

TEST_F(WeatherTabTest, EmptyStateUntilTheFirstGoodReportWhichLaterFailuresKeep)
{
    launch();
    // Lines with a caption keep it without a value; the others are blank.
    const std::pair<LabelOf, const char*> empty[] = {
        {&MainScreenViews::weatherViewCityLabel, ""},
        {&MainScreenViews::weatherViewTempLabel, ""},
        {&MainScreenViews::weatherViewHighLabel, ""},
        {&MainScreenViews::weatherViewChillLabel, "Chill: "},
        {&MainScreenViews::weatherViewDirectionLabel, "Dir.:"},
        {&MainScreenViews::weatherViewHumidityLabel, "Humidity:"},
        {&MainScreenViews::weatherViewRisingLabel, "Barometric pressure state:"},
        {&MainScreenViews::weatherViewSpeedLabel, "Wind:"},
        {&MainScreenViews::weatherViewPressureLabel, "Pressure:"},
        {&MainScreenViews::weatherViewVisibilityLabel, "Visibility:"},
        {&MainScreenViews::weatherViewSunriseLabel, "Sunrise:"},
        {&MainScreenViews::weatherViewSunsetLabel, "Sunset:"},
    };
    // Used both before any answer and after a first answer without results, which must look alike.
    // Captions carry no colour run until a report is shown.
    const auto showsEmptyState = [&] {
        for (const auto& [label, shown] : empty) {
            EXPECT_EQ(text(label), shown);
            EXPECT_TRUE((views().*label)->attributedText().runs().empty());
        }
    };
    showsEmptyState();
    vc->weatherUpdate(recorded("yql-empty-results.xml"));
    showsEmptyState();

    vc->weatherUpdate(report());
    // Taken from the screen and not written out, because its form depends on the unit system the
    // screen starts in.
    const QString sunset = text(&MainScreenViews::weatherViewSunsetLabel);
    // Three kinds of failure: no object at all, an answer without results, and a full report whose
    // condition temperature is empty. The last still has a city and a sunset, yet counts as a
    // failure.
    for (const auto& failure : {std::shared_ptr<const HKWeatherObject>(), recorded("yql-empty-results.xml"),
                                report([](auto& w) { w.setConditionTemp(""); })}) {
        vc->weatherUpdate(failure);
        EXPECT_EQ(text(&MainScreenViews::weatherViewCityLabel), "Zurich");
        EXPECT_EQ(text(&MainScreenViews::weatherViewSunsetLabel), sunset);
    }
}

// The controller remembers one button, the last tapped, and an answer stops that one whichever
// kind of refresh it belongs to.
TEST_F(WeatherTabTest, TheNextAnswerStopsWhicheverRefreshButtonWasTappedLast)
{
    launch();
    SpinningButton* weather = views().btnRefreshWeather;
    SpinningButton* position = views().btnRefreshPosition;
    vc->btnRefreshWeatherTap(weather);
    EXPECT_TRUE(weather->isSelected());
    // This second tap replaces the weather button as the remembered one, so the report below stops
    // the position button and leaves the other turning.
    vc->btnRefreshTap(position);
    EXPECT_EQ(vc->btnRefresh(), position);
    vc->weatherUpdate(report());
    EXPECT_FALSE(position->animationForKey("rotationAnimation"));
    // The weather button turns on until a new weather tap's answer.
    loop.advance(std::chrono::seconds(5));
    EXPECT_TRUE(weather->animationForKey("rotationAnimation"));
    vc->btnRefreshWeatherTap(weather);
    // A null answer ends the refresh too, so a failed request does not leave the button turning or
    // selected.
    vc->weatherUpdate(nullptr);
    EXPECT_FALSE(weather->animationForKey("rotationAnimation"));
    EXPECT_FALSE(weather->isSelected());
}

TEST_F(WeatherTabTest, RefreshDoesNothingWithLocationServicesOff)
{
    launch();
    // Switched off on every source, so the result does not depend on which one the tap consults.
    for (platform::ScriptedLocationSource* source : sources)
        source->servicesEnabled = false;
    vc->btnRefreshWeatherTap(views().btnRefreshWeather);
    EXPECT_FALSE(views().btnRefreshWeather->animationForKey("rotationAnimation"));
    // No button is remembered either, so the tap was turned down before a refresh began.
    EXPECT_EQ(vc->btnRefresh(), nullptr);
}

TEST_F(WeatherTabTest, TheSourcesAttributionShowsWithItsReports)
{
    launch();
    vc->updateWeatherViewLabels(report());
    // The fixture's own hub gives no attribution, which makes the text found after the swap
    // attributable to the new backend.
    EXPECT_EQ(views().weatherViewSourceLabel->text(), "");

    WeatherServiceConfig openMeteo;
    openMeteo.backend = WeatherServiceConfig::Backend::OpenMeteo;
    // The factory captures openMeteo by reference, and that is a local of this test while hub
    // belongs to the fixture, so the factory may run only while the test body does.
    hub = std::make_shared<HKCoreBase>(
        HubParts{services, [&] { return std::make_unique<OpenMeteoWeatherBackend>(services, openMeteo); }});
    vc->setCoreBase(hub);
    vc->updateWeatherViewLabels(report());
    EXPECT_EQ(views().weatherViewSourceLabel->text(), "Weather data by Open-Meteo.com");
}

// The note keeps the tab's own labels: the condition's line and the row under it.
TEST_F(WeatherTabTest, OfflineTheTabSaysWeatherNeedsTheNetworkUntilItIsBack)
{
    platform::NetworkSwitch network;
    // Set before launch() so that the screen starts with this switch in place.
    services.network = &network;
    launch();
    // Fills the tab first, so that the blank lines checked below prove that the note clears old
    // values.
    vc->updateWeatherViewLabels(report());
    ShellState shell;
    LocationCheck check(services, nullptr);
    WeatherPresenter presenter(services, views(), shell, hub, check);

    network.setEnabled(false);
    // The test tells the presenter of the change itself, after the switch has moved, both here and
    // when the network returns.
    presenter.networkChanged();
    const auto showsTheNote = [&] {
        EXPECT_EQ(text(&MainScreenViews::weatherViewDescriptionLabel), "Weather needs the network");
        EXPECT_EQ(text(&MainScreenViews::weatherViewChillLabel), "Turn NET on at the top to fetch it");
        EXPECT_EQ(text(&MainScreenViews::weatherViewCityLabel), "");
        EXPECT_EQ(text(&MainScreenViews::weatherViewTempLabel), "");
        EXPECT_EQ(text(&MainScreenViews::weatherViewSpeedLabel), "");
        EXPECT_EQ(views().weatherViewSourceLabel->text(), "");
    };
    showsTheNote();
    // Neither an answer nor a tap replaces it; the tap starts no refresh.
    vc->weatherUpdate(report());
    showsTheNote();
    vc->btnRefreshWeatherTap(views().btnRefreshWeather);
    showsTheNote();
    EXPECT_FALSE(views().btnRefreshWeather->animationForKey("rotationAnimation"));
    EXPECT_EQ(vc->btnRefresh(), nullptr);

    // Back on, the tab shows the client's latest report: none yet here.
    network.setEnabled(true);
    presenter.networkChanged();
    // Neither the report shown at the start nor the one sent while offline comes back: both were
    // handed straight to vc and did not come through the client.
    EXPECT_EQ(text(&MainScreenViews::weatherViewDescriptionLabel), "");
    EXPECT_EQ(text(&MainScreenViews::weatherViewChillLabel), "Chill: ");
    vc->weatherUpdate(report());
    EXPECT_EQ(text(&MainScreenViews::weatherViewCityLabel), "Zurich");
    // The switch is a local and services outlives it, so the pointer is cleared before the switch
    // is destroyed. The checks above do not abort on failure, so this line is reached even when
    // they fail.
    services.network = nullptr;
}

}  // namespace
