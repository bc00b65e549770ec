/*
 * Reads the small text files through which the kernel's Industrial I/O drivers publish sensor
 * values, and finds the device folders that hold them. The number and matrix readers build on
 * readLine, and a file that can't be read or parsed comes back as nullopt, so callers choose their
 * own fallback.
 */
#include "platform/iio/IioAttributes.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace platform::iio {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::optional<std::string> readLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    return line;
}

std::optional<double> readNumber(const std::filesystem::path& file)
{
    const auto line = readLine(file);
    if (!line)
        return std::nullopt;
    const char* begin = line->data();
    const char* end = begin + line->size();
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    double value = 0;
    // from_chars ignores the locale, so the decimal point is always a dot. It also accepts "inf"
    // and "nan", so callers that need a finite number must check for themselves.
    const auto [rest, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || rest != end || begin == end)
        return std::nullopt;
    return value;
}

// Commas, semicolons and spaces all just separate, so the nine numbers are stored row by row: row
// r, column c is at r * 3 + c. Text that runs out early fails in from_chars on an empty range.
std::optional<std::array<double, 9>> parseMountMatrix(const std::string& text)
{
    std::array<double, 9> m{};
    std::size_t n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && n < m.size()) {
        while (p < end && (*p == ' ' || *p == ',' || *p == ';'))
            ++p;
        const auto [rest, error] = std::from_chars(p, end, m[n]);
        if (error != std::errc())
            return std::nullopt;
        p = rest;
        ++n;
    }
    if (n != m.size())
        return std::nullopt;
    return m;
}

std::optional<std::array<double, 9>> readMountMatrix(const std::filesystem::path& device, const std::string& type)
{
    for (const std::string& name :
         {"in_" + type + "_mount_matrix", std::string("in_mount_matrix"), std::string("mount_matrix")})
        if (const auto text = readLine(device / name))
            return parseMountMatrix(*text);
    return std::nullopt;
}

std::filesystem::path typeOrShared(const std::filesystem::path& device, const std::string& type,
                                   const std::string& name)
{
    auto own = device / ("in_" + type + "_" + name);
    std::error_code error;
    // The error code overload keeps exists from throwing; a path that can't be examined falls to
    // the shared name.
    return std::filesystem::exists(own, error) ? own : device / name;
}

std::vector<std::filesystem::path> devices(const std::filesystem::path& root)
{
    std::error_code error;
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(root, error))
        if (entry.path().filename().string().starts_with("iio:device"))
            found.push_back(entry.path());
    // Directory order is unspecified, and callers take the first device that suits them, so
    // sorting makes their choice repeatable. The order is that of text: iio:device10 comes before
    // iio:device2.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace platform::iio
