#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

namespace platform {

// The World Magnetic Model, read from NOAA's coefficient file (WMM.COF
// layout: epoch line, then n m g h ġ ḣ rows in nT and nT per year).
class MagneticDeclination {
public:
    // Field components in nanoteslas.
    struct Field {
        double north = 0;
        double east = 0;
        double down = 0;
    };

    // A missing or malformed file gives a model that is not loaded.
    explicit MagneticDeclination(const std::filesystem::path& coefficientFile);
    ~MagneticDeclination();
    MagneticDeclination(const MagneticDeclination&) = delete;
    MagneticDeclination& operator=(const MagneticDeclination&) = delete;

    bool isLoaded() const { return model_ != nullptr; }

    // `year` is a decimal year (2027.5 is mid-2027), heights are above the
    // ellipsoid. Not loaded: all zero.
    Field fieldAt(double latitude, double longitude, double heightMetres, double year) const;
    // Degrees east of true north: a magnetic heading plus this is a true one.
    static double degreesOf(const Field& field);
    double degreesAt(double latitude, double longitude, double heightMetres, double year) const;
    double degreesAt(double latitude, double longitude, double heightMetres,
                     std::chrono::system_clock::time_point when) const;

    static double decimalYear(std::chrono::system_clock::time_point when);
    // Into 0 up to 360.
    static double normalizedDegrees(double degrees);

private:
    struct Model;
    std::unique_ptr<Model> model_;
};

}  // namespace platform
