#include "units/PrintfFormat.h"

#include <algorithm>
#include <cfloat>
#include <charconv>

std::string PrintfFormat::fixed(double value, int precision)
{
    precision = std::max(precision, 0);
    // The longest double has DBL_MAX_10_EXP + 1 integer digits, a sign and a point.
    std::string text(DBL_MAX_10_EXP + 4 + precision, '\0');
    char* const begin = text.data();
    const auto end = std::to_chars(begin, begin + text.size(), value, std::chars_format::fixed, precision).ptr;
    text.resize(static_cast<std::size_t>(end - begin));
    return text;
}
