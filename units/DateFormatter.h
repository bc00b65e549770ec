#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One date formatter: an LDML pattern read with one locale and one time zone
// (ICU). Formatting and parsing are safe from any thread. Parsing is strict
// and must consume the whole text, as the platform's non-lenient formatter.
class DateFormatter {
public:
    // An empty locale or zone id means ICU's default (the system's); a zone
    // id ICU does not know reads as GMT (ICU's unknown zone).
    DateFormatter(std::string pattern, std::string localeId, std::string timeZoneId);
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    const std::string& pattern() const { return pattern_; }
    const std::string& localeId() const { return localeId_; }
    const std::string& timeZoneId() const { return timeZoneId_; }

    // None when the pattern is not a valid LDML pattern.
    std::optional<std::string> stringFromDate(std::chrono::system_clock::time_point date) const;
    // None when the text does not match the pattern, is longer than 1024
    // bytes, holds more than 34 digits where the pattern reads a fraction of
    // a second, or names a date outside what a time_point can hold.
    std::optional<std::chrono::system_clock::time_point> dateFromString(std::string_view text) const;

    // The same on milliseconds since 1970 (ICU's own scale), which reaches
    // every year a pattern can name.
    std::optional<std::string> stringFromMillis(double millis) const;
    std::optional<double> millisFromString(std::string_view text) const;

private:
    struct Impl;

    std::string pattern_;
    std::string localeId_;
    std::string timeZoneId_;
    std::unique_ptr<Impl> impl_;
};
