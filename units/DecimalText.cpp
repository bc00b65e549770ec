/*
 * Formats a float by first writing its shortest decimal digits and then letting ICU round those.
 * The formatter comes from a cache keyed by locale and digit count, and is used after the cache's
 * lock is released.
 */
#include "units/DecimalText.h"

#include "platform/SharedServices.h"

#include <unicode/numberformatter.h>

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

using Formatter = icu::number::LocalizedNumberFormatter;

// Formatters are immutable and thread-safe once built; building is the cost.
std::shared_ptr<const Formatter> formatterFor(const std::string& localeId, int maxFractionDigits)
{
    static std::mutex mutex;
    static std::map<std::pair<std::string, int>, std::shared_ptr<const Formatter>> formatters;
    std::lock_guard lock(mutex);
    // Inserts an empty slot for a new key, which the check below then fills. Entries are never
    // removed, so the map grows with each distinct locale and digit count.
    auto& formatter = formatters[{localeId, maxFractionDigits}];
    if (!formatter) {
        const icu::Locale locale = localeId.empty() ? icu::Locale::getDefault() : icu::Locale(localeId.c_str());
        // Here "up" means away from zero: with three digits 1.0001 becomes 1.001 and -1.0001
        // becomes -1.001.
        auto settings = icu::number::NumberFormatter::withLocale(locale)
                            .precision(icu::number::Precision::maxFraction(maxFractionDigits))
                            .roundingMode(UNUM_ROUND_UP)
                            .grouping(UNUM_GROUPING_OFF);
        formatter = std::make_shared<const Formatter>(std::move(settings));
    }
    return formatter;
}

}  // namespace

std::string DecimalText::roundedUp(float value, int maxFractionDigits)
{
    const auto formatter = formatterFor(platform::sharedServices().localeId, maxFractionDigits);
    UErrorCode status = U_ZERO_ERROR;
    icu::number::FormattedNumber number;
    if (std::isfinite(value)) {
        char shortest[32];
        // The digits carry no closing zero byte, so the length is passed along. Very large or
        // small values may come out with an exponent, which formatDecimal reads as well.
        const auto end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
        number = formatter->formatDecimal(icu::StringPiece(shortest, static_cast<int32_t>(end - shortest)), status);
    } else {
        // NaN and infinities have no decimal digits to hand over, so they take the double route.
        number = formatter->formatDouble(value, status);
    }
    std::string text;
    const icu::UnicodeString unicodeText = number.toString(status);
    // One check covers both steps, because ICU calls pass an earlier failure through. A failure
    // gives an empty text.
    if (U_FAILURE(status)) {
        return text;
    }
    unicodeText.toUTF8String(text);
    return text;
}
