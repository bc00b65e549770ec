/*
 * Builds the texts of the camera screen's readouts from plain numbers, keeping no state.
 * altitude() and accuracy() share measured(), while latitude() and longitude() share coordinate().
 * Fonts are set on stretches given by character position, so a change of wording needs the
 * matching counts changed with it. Text given no attributes is left to the label's own style.
 */
#include "ui/camera/CameraReadoutTexts.h"

#include "core/LocationProvider.h"
#include "units/UnitConverter.h"

#include <QColor>

#include <cstdio>

namespace CameraReadoutTexts {

namespace {

const char* const kRegular = "ArialMT";
const char* const kBold = "Arial-BoldMT";

AttributedText::Attributes font(const char* name, double size) { return {.font = ViewFont{name, size}}; }

// C's own rounding of the formats (exact halves to even), which Qt's
// formatter does not keep.
QString printed(const char* format, double value)
{
    // snprintf cuts longer output to 63 characters and the terminator.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromUtf8(text);
}

// `prefix` in the regular face, the rest as the label draws it.
AttributedText withRegularPrefix(const QString& text, int prefix, double labelSize)
{
    AttributedText shown(text);
    shown.addAttributes(0, prefix, font(kRegular, labelSize));
    return shown;
}

// `format` has one number, in metres or feet; the unit follows it.
AttributedText measured(const char* format, int prefix, double metres, bool metric, double labelSize)
{
    const double value = metric ? metres : UnitConverter::meterToFeet(metres);
    return withRegularPrefix(printed(format, value) + (metric ? " M" : " Ft"), prefix, labelSize);
}

AttributedText coordinate(double degrees, int32_t cordType, double labelSize, const char* gap, bool isLatitude)
{
    // 1 gives decimal degrees, 12.5 becoming "12.500000°"; 0 gives the DMS form, handled last;
    // every other value falls to DMM.
    if (cordType == 1)
        return AttributedText(QString(gap) + printed("%f", degrees) + "\u00B0");
    if (cordType != 0)
        return AttributedText(QString(gap) +
                              QString::fromStdString(LocationProvider::convertCoordinatestoDMM(degrees)));
    const std::string dms =
        isLatitude ? LocationProvider::convertLatitudeToDMS(degrees) : LocationProvider::convertLongitudeToDMS(degrees);
    AttributedText shown(QString(gap) + QString::fromStdString(dms));
    // Counted from the end, so the gap in front does not shift the bold pair.
    shown.addAttributes(shown.length() - 2, 2, font(kBold, labelSize));
    return shown;
}

}  // namespace

// "%.f" prints no decimals, with halves to even: 86.5 gives 86 and 87.5 gives 88. U+030A is a
// combining ring, drawn over the space before it.
QString courseText(double course) { return printed("%.f", course) + " \u030A"; }

AttributedText gpsCourse(double course, double scale)
{
    const QString value = courseText(course);
    AttributedText shown("  COURSE " + value + " GPS");
    // The first 9 characters are "  COURSE ". For a course of 87 the value is 4 long, the ring
    // included, so bold covers 9 to 12 and " GPS" takes the last 4 of 17.
    shown.addAttributes(0, 9, font(kRegular, 11 * scale));
    shown.addAttributes(9, static_cast<int>(value.size()), font(kBold, 13 * scale));
    shown.addAttributes(shown.length() - 4, 4, font(kRegular, 13 * scale));
    return shown;
}

AttributedText altitude(double metres, bool metric, double labelSize)
{
    // 5 covers the two spaces and "ALT"; 12 metres reads "  ALT 12 M".
    return measured("  ALT %.0f", 5, metres, metric, labelSize);
}

AttributedText accuracy(double metres, bool metric, double labelSize)
{
    // 8 also takes in the space after "Accur", so "+/-" is already in the label's own style.
    return measured("  Accur +/-%.1f", 8, metres, metric, labelSize);
}

AttributedText latitude(double degrees, int32_t cordType, double labelSize)
{
    return coordinate(degrees, cordType, labelSize, "", true);
}

AttributedText longitude(double degrees, int32_t cordType, double labelSize)
{
    return coordinate(degrees, cordType, labelSize, "  ", false);
}

std::optional<AttributedText> gridPosition(double latitude, double longitude, GridNotation notation)
{
    const std::optional<NamedGridReference> named = gridReference(notation, latitude, longitude);
    if (!named)
        return std::nullopt;
    return AttributedText(QString::fromStdString(named->grid + " " + named->reference));
}

AttributedText heading(double degrees, double labelSize)
{
    const QString symbol = QString::fromStdString(UnitConverter::headingSymbol(static_cast<int32_t>(degrees)));
    // One set of attributes for the whole reading, so the colour applies to the number and the
    // symbol alike.
    AttributedText::Attributes bold = font(kBold, labelSize);
    bold.color = QColor::fromRgbF(1, 216.0 / 255, 0, 1);
    return AttributedText(printed("  %.f", degrees) + "\u00B0" + symbol, bold);
}

// Ages are cut down to whole units: 30 s gives no text, 31 s "fix 31 s old", 90 s "fix 1 min old"
// and 7199 s "fix 1 h old", each after two spaces.
QString fixStatus(std::optional<std::chrono::seconds> age)
{
    using namespace std::chrono;
    if (!age)
        return "  no fix";
    if (*age <= seconds(30))
        return "";
    const auto old = [](auto count, const char* unit) { return QString("  fix %1 %2 old").arg(count).arg(unit); };
    if (*age < minutes(1))
        return old(age->count(), "s");
    if (*age < hours(1))
        return old(duration_cast<minutes>(*age).count(), "min");
    return old(duration_cast<hours>(*age).count(), "h");
}

}  // namespace CameraReadoutTexts
