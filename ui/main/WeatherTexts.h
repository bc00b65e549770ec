#pragma once

#include "weather/HKWeatherObject.h"

#include <QString>

// One line of the weather tab: its text and how many of its first
// characters are the caption, drawn in the scheme's caption colour.
struct WeatherLine {
    QString text;
    int captionLength = 0;  // 0: plain text

    friend bool operator==(const WeatherLine&, const WeatherLine&) = default;
};

// Every line of the weather tab, one per label.
struct WeatherLines {
    WeatherLine city;
    WeatherLine updatedDate;
    WeatherLine description;
    WeatherLine temp;
    WeatherLine tempType;
    WeatherLine low;
    WeatherLine high;
    WeatherLine chill;
    WeatherLine direction;
    WeatherLine speed;
    WeatherLine humidity;
    WeatherLine pressure;
    WeatherLine rising;
    WeatherLine visibility;
    WeatherLine sunrise;
    WeatherLine sunset;
};

// The weather tab's texts. A report's numbers are read out of its texts
// (weather/RecordNumbers.h); a value a pattern needs but the record lacks
// is written "(null)", as the platform's formats write it.
namespace WeatherTexts {

// `metric` chooses the unit system of the report's lines, `kmh` the
// pattern of the report-time line (24-hour clock when true).
WeatherLines reportLines(const HKWeatherObject& weather, bool metric, bool kmh);
// What the tab shows before its first report.
WeatherLines emptyLines();
// What the tab shows while the network is switched off: why there is no
// weather, and how to have it.
WeatherLines offlineLines();

}  // namespace WeatherTexts
