#pragma once

#include "ui/kit/AttributedText.h"
#include "units/GridNotation.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

// The pieces of the camera screen's overlay read-out, each with its runs of
// fonts. `labelSize` is the point size of the coordinate line's font and
// `scale` the screen's scale factor.
namespace CameraReadoutTexts {

// "%.f", a space and a combining ring above.
QString courseText(double course);
// "  COURSE <course> GPS".
AttributedText gpsCourse(double course, double scale);
// In metres, or converted to feet.
AttributedText altitude(double metres, bool metric, double labelSize);
AttributedText accuracy(double metres, bool metric, double labelSize);
// The latitude and longitude in the notation of `cordType`: 0 DMS with the
// hemisphere part in bold, 1 decimal degrees, any other DMM.
AttributedText latitude(double degrees, int32_t cordType, double labelSize);
AttributedText longitude(double degrees, int32_t cordType, double labelSize);
// The position on the chosen grid after the grid's name, "UTM 38S 444141
// 3684706", "MGRS 38S MB 44140 84706"; none in the format code's notation
// or where the position has no reference.
std::optional<AttributedText> gridPosition(double latitude, double longitude, GridNotation notation);
// "  <heading>°<compass point>", all bold in the read-out's yellow.
AttributedText heading(double degrees, double labelSize);

// What the time line says of the fix behind the read-out, `age` old or none
// yet: "  no fix", nothing while it is at most 30 s old, then "  fix 31 s
// old", "  fix 2 min old", "  fix 2 h old" (whole units, rounded down).
QString fixStatus(std::optional<std::chrono::seconds> age);

}  // namespace CameraReadoutTexts
