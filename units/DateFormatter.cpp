#include "units/DateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>

#include <cmath>
#include <mutex>

namespace {

icu::UnicodeString fromUtf8(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Whether the pattern names a field of one of these letters outside quotes.
bool namesField(std::string_view pattern, std::string_view letters)
{
    bool quoted = false;
    for (char c : pattern) {
        if (c == '\'') {
            quoted = !quoted;
        } else if (!quoted && letters.find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// ICU (72) scales the digits it reads for a fraction of a second by a 32-bit
// power of ten, which wraps to zero from 35 digits on, and divides by it. Its
// number reading joins digit runs (across an exponent, for one), so all the
// text's digits count.
constexpr int32_t mostFractionTextDigits = 34;

bool hasMoreDigitsThan(const icu::UnicodeString& text, int32_t most)
{
    int32_t digits = 0;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        if (u_isdigit(text.char32At(i)) && ++digits > most) {
            return true;
        }
    }
    return false;
}

// ICU's parsing of long digit runs grows faster than their length; no date
// text of this system comes near this.
constexpr std::size_t longestText = 1024;

}  // namespace

struct DateFormatter::Impl {
    std::mutex mutex;
    std::unique_ptr<icu::SimpleDateFormat> format;
    // Formatting through a calendar of our own spares ICU a calendar copy per call.
    std::unique_ptr<icu::Calendar> calendar;
    icu::UnicodeString text;
    // The clocks ask several times a second for the same text: the last one is kept.
    bool wholeSeconds = false;
    bool readsFraction = false;
    double lastSecond = NAN;
    std::string lastText;
};

DateFormatter::DateFormatter(std::string pattern, std::string localeId, std::string timeZoneId)
    : pattern_(std::move(pattern)),
      localeId_(std::move(localeId)),
      timeZoneId_(std::move(timeZoneId)),
      impl_(std::make_unique<Impl>())
{
    const icu::Locale locale = localeId_.empty() ? icu::Locale::getDefault() : icu::Locale(localeId_.c_str());
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(fromUtf8(pattern_), locale, status);
    if (U_FAILURE(status)) {
        return;
    }
    format->adoptTimeZone(timeZoneId_.empty() ? icu::TimeZone::createDefault()
                                              : icu::TimeZone::createTimeZone(fromUtf8(timeZoneId_)));
    format->setLenient(false);
    impl_->calendar.reset(format->getCalendar()->clone());
    if (!impl_->calendar) {
        return;
    }
    impl_->format = std::move(format);
    // Texts that change more often than once a second: the fraction of a
    // second and the milliseconds in the day.
    impl_->wholeSeconds = !namesField(pattern_, "SA");
    impl_->readsFraction = namesField(pattern_, "S");
}

DateFormatter::~DateFormatter() = default;

std::optional<std::string> DateFormatter::stringFromDate(std::chrono::system_clock::time_point date) const
{
    // Whole milliseconds first: a double of nanoseconds since 1970 is not exact.
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch());
    return stringFromMillis(static_cast<double>(millis.count()));
}

std::optional<std::chrono::system_clock::time_point> DateFormatter::dateFromString(std::string_view text) const
{
    using std::chrono::system_clock;
    const auto millis = millisFromString(text);
    const double limit = std::chrono::duration<double, std::milli>(system_clock::duration::max()).count();
    if (!millis || std::fabs(*millis) >= limit) {
        return std::nullopt;
    }
    const std::chrono::duration<double, std::milli> sinceEpoch(*millis);
    return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(sinceEpoch));
}

std::optional<std::string> DateFormatter::stringFromMillis(double millis) const
{
    if (!impl_->format || !std::isfinite(millis)) {
        return std::nullopt;
    }
    std::lock_guard lock(impl_->mutex);
    const double second = std::floor(millis / 1000.0);
    if (impl_->wholeSeconds && second == impl_->lastSecond) {
        return impl_->lastText;
    }
    UErrorCode status = U_ZERO_ERROR;
    impl_->calendar->setTime(millis, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    impl_->text.remove();
    icu::FieldPosition position;
    impl_->format->format(*impl_->calendar, impl_->text, position);
    impl_->lastText.clear();
    impl_->text.toUTF8String(impl_->lastText);
    impl_->lastSecond = second;
    return impl_->lastText;
}

std::optional<double> DateFormatter::millisFromString(std::string_view text) const
{
    if (!impl_->format || text.empty() || text.size() > longestText) {
        return std::nullopt;
    }
    const icu::UnicodeString unicodeText = fromUtf8(text);
    if (impl_->readsFraction && hasMoreDigitsThan(unicodeText, mostFractionTextDigits)) {
        return std::nullopt;
    }
    icu::ParsePosition position(0);
    UDate millis = 0;
    {
        std::lock_guard lock(impl_->mutex);
        millis = impl_->format->parse(unicodeText, position);
    }
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicodeText.length()) {
        return std::nullopt;
    }
    return millis;
}
