#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The texts of the main screen's read-outs, in the metric or the imperial
// unit system. Numbers are written as C's printf writes them.
class ReadoutTexts {
public:
    ReadoutTexts() = delete;

    // "%d" of a value truncated toward zero; NaN gives 0 and values beyond
    // the 32-bit range stop at its ends.
    static int32_t truncated(double value);

    // " %.f ̊": a blank, whole degrees, a blank and U+030A COMBINING RING ABOVE.
    static std::string courseText(double course);
    static std::string speedText(double speed);
    static std::string speedUnit(bool metric);
    static std::string altitudeText(double metres, bool metric);
    static std::string altitudeUnit(bool metric);

    // "+/- %.1f" of a tenth of the accuracy, in metres or feet.
    static std::string accuracyNumberText(double accuracyMetres, bool metric);
    static std::string accuracyUnit(bool metric);

    // A fifth of the map's width: "%d m", "%@ km", "%d feet" or "%@ miles".
    static std::string distanceText(double metres, bool metric);

    // A recorded track's figures: time spent recording as "H:MM:SS" (whole
    // seconds, negative as 0), and a climb as "%.f m" or "%.f ft".
    static std::string trackDurationText(std::chrono::seconds duration);
    static std::string climbText(double metres, bool metric);

    // The way to a place: "850 m 245°", "1.2 km 245°", "900 feet 245°",
    // "1.2 miles 245°" (tenths rounded to the nearest, the device locale's
    // separator), without a bearing the distance alone.
    static std::string goToText(double metres, std::optional<double> bearing, bool metric);

    static std::string headingText(double heading);           // " %.f°"
    static std::string compassCourseText(double heading);     // "  %.f°"
    static std::string fieldStrengthText(double microtesla);  // "%d μT"
    // How far the heading can be trusted: "±4°", or "±?" where the compass
    // cannot tell.
    static std::string headingSpreadText(std::optional<int> degrees);
};
