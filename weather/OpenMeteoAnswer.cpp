/*
 * Builds the forecast request's URL and turns the JSON body that comes back into a weather record
 * of display texts. openMeteoReport parses the body, sorts out refusals, then passes one Reader
 * through readCurrent, readAtmosphere and readDaily. The Reader finds a field, converts it from
 * its stated unit and checks its range; a field that fails adds its name to a list which the three
 * steps share and the report takes over at the end. A bad field therefore costs only the texts
 * that depend on it.
 */
#include "weather/OpenMeteoAnswer.h"

#include "units/PrintfFormat.h"
#include "weather/WmoCondition.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <span>

namespace {

using nlohmann::json;
namespace chr = std::chrono;

// Everything the forecast is asked for; the record needs no more.
constexpr const char* kQuery =
    "&current=temperature_2m,relative_humidity_2m,is_day,weather_code,pressure_msl,wind_speed_10m,"
    "wind_direction_10m,visibility"
    "&hourly=pressure_msl&past_hours=3&forecast_hours=1"
    "&daily=weather_code,temperature_2m_max,temperature_2m_min,sunrise,sunset"
    "&temperature_unit=fahrenheit&wind_speed_unit=mph&timezone=auto&forecast_days=1";

// A pressure change over the three hours that counts as rising or falling.
constexpr double kTendencyMillibars = 1.0;
// Exact for the international mile; the speed and distance tables below scale by it.
constexpr double kMetresPerMile = 1609.344;
// Limits how much of the service's own text loggable copies.
constexpr std::size_t kMaxReasonLength = 200;

// Starts with Sunday because weekday() indexes it by c_encoding(), where Sunday is 0.
constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indexed by the month's number less one: June is 6, so entry 5.
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A unit an answer may state for a field, and how its numbers become the
// record's: record = value * scale + offset.
struct Unit {
    // Compared byte for byte with the answer's unit text, so the degree sign has to be UTF-8 here
    // as it is in JSON.
    std::string_view name;
    // With the defaults a unit listed by name alone passes its numbers through unchanged.
    double scale = 1;
    double offset = 0;
};
// 21.5 °C becomes 21.5 * 1.8 + 32 = 70.7 °F.
constexpr Unit kFahrenheitUnits[] = {{"°F"}, {"°C", 1.8, 32}};
// 36 km/h is 36 * 1000 / 1609.344, about 22.4 mph, and 10 m/s comes to the same.
constexpr Unit kMphUnits[] = {
    {"mp/h"}, {"mph"}, {"km/h", 1000 / kMetresPerMile}, {"m/s", 3600 / kMetresPerMile}, {"kn", 1852 / kMetresPerMile}};
constexpr Unit kMillibarUnits[] = {{"hPa"}, {"mb"}};
// 8046.72 m gives 5 miles, and so do 26400 ft.
constexpr Unit kMileUnits[] = {{"m", 1 / kMetresPerMile}, {"ft", 1 / 5280.0}, {"km", 1000 / kMetresPerMile}};
constexpr Unit kPercentUnits[] = {{"%"}};
constexpr Unit kDegreeUnits[] = {{"°"}};
constexpr Unit kWmoUnits[] = {{"wmo code"}};
constexpr std::string_view kTimeUnit = "iso8601";

// What a field holds: the units it may come in (none: it has no unit) and
// the range of its value in the record's unit.
struct Quantity {
    // Refers to the constant tables above, which last as long as the program; a span over a
    // temporary would dangle.
    std::span<const Unit> units;
    // Both ends are allowed, and they apply after the conversion: 40 °C is checked as 104 °F.
    double low;
    double high;
};
constexpr Quantity kFahrenheit{kFahrenheitUnits, -200, 200};
constexpr Quantity kPercent{kPercentUnits, 0, 100};
constexpr Quantity kMillibars{kMillibarUnits, 100, 1200};
constexpr Quantity kMph{kMphUnits, 0, 500};
constexpr Quantity kDegrees{kDegreeUnits, 0, 360};
constexpr Quantity kMiles{kMileUnits, 0, 10'000};
constexpr Quantity kWmoCode{kWmoUnits, 0, 99};
// The empty span skips the unit lookup, so whatever unit text the answer gives for such a field
// has no effect.
constexpr Quantity kFlag{{}, 0, 1};
constexpr Quantity kUtcOffset{{}, -18 * 3600, 18 * 3600};

// Reads the answer's fields in the units it states for them, noting each
// that gives nothing.
class Reader {
public:
    // Only a reference is kept, so the parsed answer must outlive the reader.
    explicit Reader(const json& answer) : answer_(answer) {}

    std::optional<double> number(const char* sectionName, const char* key, const Quantity& quantity)
    {
        return checked(valueAt(sectionName, key, false), quantity, sectionName, key);
    }
    // The first entry of one of the section's arrays.
    std::optional<double> first(const char* sectionName, const char* key, const Quantity& quantity)
    {
        return checked(valueAt(sectionName, key, true), quantity, sectionName, key);
    }
    // A local time's text, in the one time unit the reader knows.
    std::optional<std::string> time(const char* sectionName, const char* key, bool inArray)
    {
        const json* value = valueAt(sectionName, key, inArray);
        // Only the type and the unit are checked here. The caller parses the text with localTime
        // and has to note the field itself when that fails.
        if (value && value->is_string() && unitName(sectionName, key) == kTimeUnit)
            return value->get<std::string>();
        unusable(sectionName, key);
        return std::nullopt;
    }
    // Top-level fields have an empty section name and are noted without a dot:
    // "utc_offset_seconds", but "current.time".
    void unusable(const char* sectionName, const char* key)
    {
        unusable_.push_back(std::string(sectionName) + (*sectionName ? "." : "") + key);
    }
    // Moves the list out, so it is called once, after the last field has been read.
    std::vector<std::string> takeUnusable() { return std::move(unusable_); }

private:
    const json* section(const std::string& name) const
    {
        const auto found = answer_.find(name);
        return found != answer_.end() && found->is_object() ? &*found : nullptr;
    }
    // Finds a field without copying it; null stands for an absent section, an absent key or, for
    // arrays, a value that is no array or has no entries. An empty section name means the answer's
    // top level. The pointer leads into the answer and lives as long as that does.
    const json* valueAt(const char* sectionName, const char* key, bool inArray) const
    {
        const json* part = *sectionName ? section(sectionName) : &answer_;
        if (!part)
            return nullptr;
        const auto found = part->find(key);
        if (found == part->end())
            return nullptr;
        if (!inArray)
            return &*found;
        return found->is_array() && !found->empty() ? &found->front() : nullptr;
    }
    // What "<section>_units" names for the key; empty when it names none.
    std::string unitName(const char* sectionName, const char* key) const
    {
        // The units sit in a sibling object: the unit of "current" / "visibility" is under
        // "current_units" / "visibility".
        const json* units = section(std::string(sectionName) + "_units");
        if (!units)
            return {};
        const auto found = units->find(key);
        return found != units->end() && found->is_string() ? found->get<std::string>() : std::string();
    }
    std::optional<double> inRecordUnit(const json& value, const Quantity& quantity, const char* sectionName,
                                       const char* key) const
    {
        if (quantity.units.empty())
            return value.get<double>();
        const std::string name = unitName(sectionName, key);
        for (const Unit& unit : quantity.units) {
            if (unit.name == name)
                return value.get<double>() * unit.scale + unit.offset;
        }
        // An unlisted or unnamed unit gives nothing rather than the raw number, which would
        // otherwise pass for the record's unit.
        return std::nullopt;
    }
    // The common end of number() and first(): type, unit and range must all hold, or the field is
    // noted once and gives nothing.
    std::optional<double> checked(const json* value, const Quantity& quantity, const char* sectionName, const char* key)
    {
        // A number written as a JSON string, such as "72", is refused here, and get<double>() is
        // reached only for real numbers.
        if (value && value->is_number()) {
            const auto number = inRecordUnit(*value, quantity, sectionName, key);
            if (number && *number >= quantity.low && *number <= quantity.high)
                return number;
        }
        unusable(sectionName, key);
        return std::nullopt;
    }

    const json& answer_;
    std::vector<std::string> unusable_;
};

// A date and time as read, with no zone attached; reportTime needs the UTC offset beside it. A
// text with a date alone leaves the time at midnight.
struct LocalTime {
    chr::year_month_day date;
    chr::minutes time{0};
};

// Reads a field of fixed width and leaves it to the caller to check the value's range.
bool readNumber(std::string_view text, std::size_t at, std::size_t length, int& value)
{
    if (at + length > text.size())
        return false;
    const char* begin = text.data() + at;
    const auto read = std::from_chars(begin, begin + length, value);
    // from_chars stops quietly at the first character that does not fit, so "1x" would read as 1;
    // the end pointer shows whether the full width was used.
    return read.ec == std::errc() && read.ptr == begin + length;
}

// "yyyy-MM-dd" or "yyyy-MM-ddTHH:mm", as the service writes local times.
std::optional<LocalTime> localTime(std::string_view text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // The length is tested first, which keeps the fixed positions below within the text.
    if ((text.size() != 10 && text.size() != 16) || !readNumber(text, 0, 4, year) || text[4] != '-' ||
        !readNumber(text, 5, 2, month) || text[7] != '-' || !readNumber(text, 8, 2, day))
        return std::nullopt;
    if (text.size() == 16 && (text[10] != 'T' || !readNumber(text, 11, 2, hour) || text[13] != ':' ||
                              !readNumber(text, 14, 2, minute) || hour > 23 || minute > 59))
        return std::nullopt;
    const chr::year_month_day date{chr::year(year), chr::month(static_cast<unsigned>(month)),
                                   chr::day(static_cast<unsigned>(day))};
    // Catches days the calendar lacks, such as 2024-02-30, which have the right form.
    if (!date.ok())
        return std::nullopt;
    return LocalTime{date, chr::hours(hour) + chr::minutes(minute)};
}

// 5 gives "05"; larger numbers are not cut, so 123 stays "123".
std::string twoDigits(unsigned value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string weekday(const chr::year_month_day& date)
{
    return kWeekdays[chr::weekday(chr::sys_days(date)).c_encoding()];
}

// "05 Jun 2024"
std::string dayText(const chr::year_month_day& date)
{
    return twoDigits(static_cast<unsigned>(date.day())) + " " + kMonths[static_cast<unsigned>(date.month()) - 1] + " " +
           std::to_string(static_cast<int>(date.year()));
}

// "h:mm am"
std::string clockText(chr::minutes time)
{
    const auto hour = static_cast<unsigned>(time.count() / 60);
    const auto minute = static_cast<unsigned>(time.count() % 60);
    // The hours 0 and 12 both show as 12, and 13 shows as 1; the suffix tells midnight from noon.
    const unsigned twelve = hour % 12 == 0 ? 12 : hour % 12;
    return std::to_string(twelve) + ":" + twoDigits(minute) + (hour < 12 ? " am" : " pm");
}

// "Wed, 05 Jun 2024 12:15 PM GMT": the report time in a zone every reader knows.
std::string reportTime(const LocalTime& local, double utcOffsetSeconds)
{
    // Local time is ahead of GMT by the offset, so the offset is subtracted: 08:15 at -14400
    // seconds is 12:15 GMT.
    const chr::sys_seconds utc = chr::sys_days(local.date) + local.time - chr::seconds(std::lround(utcOffsetSeconds));
    // The day is taken after the shift because the shift can cross midnight: 22:30 on Wed, 05 Jun
    // at -14400 seconds becomes 02:30 AM on Thu, 06 Jun. Flooring, unlike truncation, also holds
    // before 1970.
    const chr::sys_days day = chr::floor<chr::days>(utc);
    const chr::year_month_day date(day);
    const auto minutes = chr::duration_cast<chr::minutes>(utc - day);
    const auto hour = static_cast<unsigned>(minutes.count() / 60);
    const unsigned twelve = hour % 12 == 0 ? 12 : hour % 12;
    return weekday(date) + ", " + dayText(date) + " " + twoDigits(twelve) + ":" +
           twoDigits(static_cast<unsigned>(minutes.count() % 60)) + (hour < 12 ? " AM" : " PM") + " GMT";
}

// Rounds halves away from zero: 70.5 gives "71". Going through an integer means -0.4 gives "0" and
// not "-0".
std::string whole(double value) { return std::to_string(std::lround(value)); }

// The wind chill of the weather services of the United States, in °F.
double windChill(double fahrenheit, double mph)
{
    // The formula is meant for cold and wind only; outside that the temperature itself stands in
    // for the chill.
    if (fahrenheit > 50 || mph < 3)
        return fahrenheit;
    const double wind = std::pow(mph, 0.16);
    // At 20 °F and 10 mph the power is about 1.445 and the result about 8.9, shown as "9".
    return 35.74 + 0.6215 * fahrenheit - 35.75 * wind + 0.4275 * fahrenheit * wind;
}

void readCurrent(Reader& read, HKWeatherObject& r)
{
    // The offset and the time are both read before either is used, so that each is noted when it
    // is bad, even if the other is too.
    const auto offset = read.number("", "utc_offset_seconds", kUtcOffset);
    const auto time = read.time("current", "time", false);
    const auto local = time ? localTime(*time) : std::nullopt;
    // A time that is not a string was already noted by the reader; this adds only one that does
    // not parse, so no field is listed twice.
    if (time && !local)
        read.unusable("current", "time");
    if (local && offset) {
        r.setRootLastBuildDate(reportTime(*local, *offset));
        r.setConditionDate(reportTime(*local, *offset));
    }
    const auto temperature = read.number("current", "temperature_2m", kFahrenheit);
    const auto speed = read.number("current", "wind_speed_10m", kMph);
    if (temperature)
        r.setConditionTemp(whole(*temperature));
    if (speed)
        r.setWindSpeed(whole(*speed));
    // The chill needs both values; one alone still fills its own text above.
    if (temperature && speed)
        r.setWindChill(whole(windChill(*temperature, *speed)));
    if (const auto direction = read.number("current", "wind_direction_10m", kDegrees))
        r.setWindDirection(whole(*direction));
    if (const auto humidity = read.number("current", "relative_humidity_2m", kPercent))
        r.setAtmosphereHumidity(whole(*humidity));
    const auto day = read.number("current", "is_day", kFlag);
    if (const auto code = read.number("current", "weather_code", kWmoCode)) {
        // The range check has kept the code within 0 to 99, so the cast is sound. Without a usable
        // is_day the condition is taken as a daytime one.
        const WmoCondition condition = wmoCondition(static_cast<int>(*code), !day || *day != 0);
        r.setConditionText(condition.text);
        r.setConditionCode(std::to_string(condition.code));
    }
}

void readAtmosphere(Reader& read, HKWeatherObject& r)
{
    const auto pressure = read.number("current", "pressure_msl", kMillibars);
    if (pressure)
        r.setAtmospherePressure(PrintfFormat::fixed(*pressure, 1));
    // The query asks for three past hours, so the first hourly entry is the oldest, about three
    // hours before the current reading.
    const auto earlier = read.first("hourly", "pressure_msl", kMillibars);
    if (pressure && earlier) {
        const double change = *pressure - *earlier;
        // From 1011.9 to 1013.2 is +1.3 and gives "1"; a fall of 1.5 gives "2"; a change of 0.4
        // either way gives "0".
        r.setAtmosphereRising(change >= kTendencyMillibars ? "1" : change <= -kTendencyMillibars ? "2" : "0");
    }
    if (const auto miles = read.number("current", "visibility", kMiles))
        r.setAtmosphereVisibility(PrintfFormat::fixed(*miles, 1));
}

void readDaily(Reader& read, HKWeatherObject& r)
{
    if (const auto date = read.time("daily", "time", true)) {
        // Only a bare date is accepted here; localTime would also take one with a clock time, so
        // the length is tested too.
        if (const auto local = localTime(*date); local && date->size() == 10) {
            r.setForecastDay(weekday(local->date));
            r.setForecastDate(dayText(local->date));
        } else {
            read.unusable("daily", "time");
        }
    }
    if (const auto low = read.first("daily", "temperature_2m_min", kFahrenheit))
        r.setForecastLow(whole(*low));
    if (const auto high = read.first("daily", "temperature_2m_max", kFahrenheit))
        r.setForecastHigh(whole(*high));
    if (const auto code = read.first("daily", "weather_code", kWmoCode)) {
        // The forecast covers a whole day, so the daytime condition is used whatever the hour.
        const WmoCondition condition = wmoCondition(static_cast<int>(*code), true);
        r.setForecastText(condition.text);
        r.setForecastCode(std::to_string(condition.code));
    }
    // Pairs each key with its setter, so both go through the same checks in the loop.
    const std::pair<const char*, void (HKWeatherObject::*)(HKWeatherObject::Text)> clocks[] = {
        {"sunrise", &HKWeatherObject::setAstronomySunrise}, {"sunset", &HKWeatherObject::setAstronomySunset}};
    for (const auto& [key, set] : clocks) {
        const auto text = read.time("daily", key, true);
        const auto local = text ? localTime(*text) : std::nullopt;
        // The full length is required because a bare date would parse as midnight and show as
        // "12:00 am".
        if (local && text->size() == 16)
            (r.*set)(clockText(local->time));
        else if (text)
            read.unusable("daily", key);
    }
}

// The forecast grid is coarser than a kilometre: the position goes to the
// service rounded to 0.01°, which loses nothing of the forecast.
std::string hundredths(double degrees)
{
    // Adding zero turns a rounded -0 into 0.
    return PrintfFormat::fixed(std::round(degrees * 100) / 100 + 0.0, 2);
}

// Printable ASCII only, and not much of it: the text goes to the log.
std::string loggable(const std::string& text)
{
    std::string kept;
    for (char c : text.substr(0, kMaxReasonLength))
        kept += c >= ' ' && c < 0x7f ? c : '?';
    return kept;
}

}  // namespace

std::string openMeteoUrl(std::string_view endpoint, float latitude, float longitude, std::string_view apiKey)
{
    // A latitude of 40.7128 goes out as 40.71. The endpoint must carry no trailing slash, as the
    // path brings its own.
    return std::string(endpoint) + "/v1/forecast?latitude=" + hundredths(latitude) +
           "&longitude=" + hundredths(longitude) + kQuery + (apiKey.empty() ? "" : "&apikey=" + std::string(apiKey));
}

std::optional<OpenMeteoReport> openMeteoReport(std::string_view body, const WeatherPlace& place, std::string& error)
{
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
    // and so fails the next test.
    const json answer = json::parse(body.begin(), body.end(), nullptr, false);
    if (!answer.is_object()) {
        error = "answer is not a JSON object";
        return std::nullopt;
    }
    // Only a boolean true counts as a refusal; an "error" of another type is ignored and the
    // answer is read as a forecast.
    if (const auto refused = answer.find("error");
        refused != answer.end() && refused->is_boolean() && refused->get<bool>()) {
        const auto reason = answer.find("reason");
        error =
            "the service refused the request: " +
            (reason != answer.end() && reason->is_string() ? loggable(reason->get<std::string>()) : "no reason given");
        return std::nullopt;
    }
    OpenMeteoReport report;
    HKWeatherObject& r = report.record;
    r.setLocationCity(place.city);
    r.setLocationRegion(place.region);
    r.setLocationCountry(place.country);
    r.setUnitsTemperature("F");
    r.setUnitsDistance("mi");
    r.setUnitsPresure("mb");
    r.setUnitsSpeed("mph");
    // One reader serves all three steps, so the list of unusable fields comes out in the order
    // they were read.
    Reader read(answer);
    readCurrent(read, r);
    readAtmosphere(read, r);
    readDaily(read, r);
    report.unusable = read.takeUnusable();
    return report;
}
