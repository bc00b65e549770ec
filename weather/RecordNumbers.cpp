/*
 * Reads numbers from the start of a record's texts and ignores whatever follows them. The
 * floating-point readers share decimalValue, which measures the number with decimalLength before
 * converting it, while intValue gathers its digits itself so that it can stop at the 32-bit
 * limits. The helpers work on views, so no text is copied.
 */
#include "weather/RecordNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// The characters are listed so that the result does not depend on the locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// Counts digits from a position; one at or past the end gives 0, so callers need no bounds check
// of their own.
std::size_t digitsAt(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - at;
}

std::size_t signAt(std::string_view text, std::size_t at)
{
    return at < text.size() && (text[at] == '+' || text[at] == '-') ? 1 : 0;
}

// The length of the leading decimal number: from_chars alone would also
// take "inf", "nan" and hexadecimal forms.
std::size_t decimalLength(std::string_view text)
{
    std::size_t end = signAt(text, 0);
    const std::size_t whole = digitsAt(text, end);
    end += whole;
    std::size_t fraction = 0;
    if (end < text.size() && text[end] == '.') {
        fraction = digitsAt(text, end + 1);
        // A point counts only with a digit on at least one side: "5." and ".5" are both two
        // characters long, while "." is no number.
        if (whole > 0 || fraction > 0)
            end += 1 + fraction;
    }
    if (whole == 0 && fraction == 0)
        return 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        const std::size_t sign = signAt(text, end + 1);
        const std::size_t exponent = digitsAt(text, end + 1 + sign);
        // An exponent without digits is left out: "3e" and "3e+" read as 3, and "12.5e3km" has a
        // length of 6.
        if (exponent > 0)
            end += 1 + sign + exponent;
    }
    return end;
}

double decimalValue(const HKWeatherObject::Text& text)
{
    if (!text)
        return 0;
    std::string_view number = skipBlanks(*text);
    number = number.substr(0, decimalLength(number));
    if (number.empty())
        return 0;
    const bool negative = number.front() == '-';
    // from_chars refuses a leading plus, so the sign is taken off and a minus is put back at the
    // end.
    if (number.front() == '+' || negative)
        number.remove_prefix(1);
    double value = 0;
    const std::from_chars_result read = std::from_chars(number.data(), number.data() + number.size(), value);
    // Beyond the range of a double: too large overflows, too small is 0.
    if (read.ec == std::errc::result_out_of_range) {
        const std::size_t exponent = number.find_first_of("eE");
        const bool tiny =
            exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
        // from_chars leaves the value untouched in this case and reports both ends with one code.
        // "1e400" becomes infinity, "1e-400" becomes 0.
        value = tiny ? 0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

}  // namespace

namespace RecordNumbers {

// Takes whole digits only: "12.9" gives 12, and "-.5" gives 0.
int32_t intValue(const HKWeatherObject::Text& text)
{
    if (!text)
        return 0;
    std::string_view number = skipBlanks(*text);
    const bool negative = !number.empty() && number.front() == '-';
    number.remove_prefix(signAt(number, 0));
    number = number.substr(0, digitsAt(number, 0));
    int64_t value = 0;
    for (char digit : number) {
        value = value * 10 + (digit - '0');
        // The limit is one above the largest int32_t, so that -2147483648 can still be reached.
        // Stopping at the first larger value also keeps the 64-bit sum from overflowing, however
        // long the text is.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            break;
    }
    value = negative ? -value : value;
    // "3000000000" ends here as 2147483647; with a minus sign it ends at the lower limit below.
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float floatValue(const HKWeatherObject::Text& text) { return static_cast<float>(decimalValue(text)); }

double doubleValue(const HKWeatherObject::Text& text) { return decimalValue(text); }

}  // namespace RecordNumbers
