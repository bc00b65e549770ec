/*
 * Turns a D-Bus property map into a position reading. Latitude and longitude are required; the
 * other values pass the same type and range check but fall back to a marker of their own. The time
 * is unpacked separately, because it arrives as a still-encoded D-Bus structure.
 */
#include "platform/geoclue/GeoClueReading.h"

#include <QDBusArgument>

#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
// No position on or above the ground is farther from sea level.
constexpr double kHighestAltitude = 100'000;

std::optional<double> number(const QVariantMap& properties, const char* name, double low, double high)
{
    // A missing property comes back as an invalid QVariant, whose type is not double, so absent
    // and mistyped values take the same way out.
    const QVariant value = properties.value(QLatin1String(name));
    if (value.metaType() != QMetaType::fromType<double>())
        return std::nullopt;
    const double number = value.toDouble();
    // NaN fails both comparisons and so counts as out of range.
    return number >= low && number <= high ? std::optional(number) : std::nullopt;
}

// GeoClue's (tt): seconds and microseconds.
std::chrono::microseconds timestamp(const QVariantMap& properties)
{
    const QVariant value = properties.value(QStringLiteral("Timestamp"));
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return {};
    const auto argument = value.value<QDBusArgument>();
    // Checked before unpacking, since the reads below must match the argument's structure exactly.
    if (argument.currentSignature() != QLatin1String("(tt)"))
        return {};
    quint64 seconds = 0, microseconds = 0;
    argument.beginStructure();
    argument >> seconds >> microseconds;
    argument.endStructure();
    if (seconds > quint64(std::chrono::microseconds::max().count() / 1'000'000) || microseconds >= 1'000'000)
        return {};
    return std::chrono::seconds(seconds) + std::chrono::microseconds(microseconds);
}

}  // namespace

std::optional<GeoClueReading> geoClueReading(const QVariantMap& properties)
{
    const auto latitude = number(properties, "Latitude", -90, 90);
    const auto longitude = number(properties, "Longitude", -180, 180);
    if (!latitude || !longitude)
        return std::nullopt;
    GeoClueReading reading;
    LocationFix& fix = reading.fix;
    fix.latitude = *latitude;
    fix.longitude = *longitude;
    fix.horizontalAccuracy = number(properties, "Accuracy", 0, kLargest).value_or(-1);
    fix.altitude = number(properties, "Altitude", -kHighestAltitude, kHighestAltitude).value_or(0);
    fix.speed = number(properties, "Speed", 0, kLargest).value_or(-1);
    const auto heading = number(properties, "Heading", 0, 360);
    // 360 is accepted and folded to 0, so a known course is at least 0 and below 360.
    fix.course = heading ? std::fmod(*heading, 360.0) : -1;
    reading.time = timestamp(properties);
    return reading;
}

}  // namespace platform
