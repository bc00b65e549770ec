#pragma once

#include "units/DateFormatter.h"

#include <memory>
#include <string_view>

// Process-wide date formatters, one per pattern, locale and time zone, since
// building one in ICU costs far more than using it. Safe from any thread.
class DateFormatterCache {
public:
    // Empty ids mean ICU's defaults, as for DateFormatter. The cache holds a
    // bounded number of formatters; one handed out stays valid while held.
    static std::shared_ptr<const DateFormatter> formatter(std::string_view pattern, std::string_view localeId,
                                                          std::string_view timeZoneId);

    static constexpr std::size_t capacity = 64;
};
