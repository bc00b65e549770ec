/*
 * Computes the earth's magnetic field and its declination from a spherical harmonic model. The
 * constructor parses the coefficient file into tables and builds two sums over them, one for the
 * field at the epoch and one for its yearly change. A field query evaluates both at a geocentric
 * point, adds the change for the years since the epoch, and turns the result into local
 * directions. The angle methods build on that query, and without a model they work from a zero
 * field.
 */
#include "platform/geodesy/MagneticDeclination.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/SphericalHarmonic.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr double kReferenceRadius = 6371200.0;  // metres, the model's own
constexpr int kMaximumDegree = 12;

}  // namespace

// Coefficients in GeographicLib's column-major layout; the two harmonic sums
// point into them, so the model never moves once built.
struct MagneticDeclination::Model {
    double epoch = 0;
    int degree = 0;
    std::vector<double> g, h, gRate, hRate;
    std::unique_ptr<GeographicLib::SphericalHarmonic> mainField, secularVariation;

    // Columns run by order m, each starting at n = m. With degree 12, column 0 fills 0 to 12 and
    // (1,1) is 13, so (2,1) gives 12 - 0 + 2 = 14.
    int cIndex(int n, int m) const { return m * degree - m * (m - 1) / 2 + n; }
    // The sine table has no m = 0 column, so its indices drop by that column's length: with degree
    // 12, (2,1) gives 14 - 13 = 1. Valid for m of 1 or more.
    int sIndex(int n, int m) const { return cIndex(n, m) - (degree + 1); }
};

namespace {

struct Row {
    int n, m;
    double g, h, gRate, hRate;
};

// Succeeds only on reaching the 9999 end line after at least one row, so a file cut short is
// refused even if its rows parsed. `degree` ends as the highest n seen.
bool readRows(std::istream& in, double& epoch, std::vector<Row>& rows, int& degree)
{
    std::string line;
    if (!std::getline(in, line) || !(std::istringstream(line) >> epoch) || !(epoch > 1900 && epoch < 2200))
        return false;
    degree = 0;
    while (std::getline(in, line)) {
        if (line.find("9999") != std::string::npos)
            return degree > 0;
        Row row;
        if (!(std::istringstream(line) >> row.n >> row.m >> row.g >> row.h >> row.gRate >> row.hRate))
            return false;
        // These bounds keep every later table index inside the arrays, which are sized from the
        // highest degree.
        if (row.n < 1 || row.n > kMaximumDegree || row.m < 0 || row.m > row.n)
            return false;
        rows.push_back(row);
        degree = std::max(degree, row.n);
    }
    return false;
}

}  // namespace

MagneticDeclination::MagneticDeclination(const std::filesystem::path& coefficientFile)
{
    std::ifstream in(coefficientFile);
    auto model = std::make_unique<Model>();
    std::vector<Row> rows;
    // model_ stays null here, which is what isLoaded() and fieldAt() test.
    if (!readRows(in, model->epoch, rows, model->degree))
        return;
    const int n = model->degree;
    // Degree 12 needs 13 * 14 / 2 = 91 cosine and 12 * 13 / 2 = 78 sine entries. Terms without a
    // row, such as n = 0, stay zero.
    const size_t cSize = size_t((n + 1) * (n + 2) / 2);
    const size_t sSize = size_t(n * (n + 1) / 2);
    model->g.assign(cSize, 0);
    model->gRate.assign(cSize, 0);
    model->h.assign(sSize, 0);
    model->hRate.assign(sSize, 0);
    for (const Row& row : rows) {
        model->g[size_t(model->cIndex(row.n, row.m))] = row.g;
        model->gRate[size_t(model->cIndex(row.n, row.m))] = row.gRate;
        // For m = 0 the sine index would be negative: (1,0) with degree 12 gives 1 - 13 = -12.
        if (row.m > 0) {
            model->h[size_t(model->sIndex(row.n, row.m))] = row.h;
            model->hRate[size_t(model->sIndex(row.n, row.m))] = row.hRate;
        }
    }
    using GeographicLib::SphericalHarmonic;
    // Built once the vectors have their final size, since resizing them later would leave the sums
    // pointing at freed storage.
    model->mainField =
        std::make_unique<SphericalHarmonic>(model->g, model->h, n, kReferenceRadius, SphericalHarmonic::SCHMIDT);
    model->secularVariation = std::make_unique<SphericalHarmonic>(model->gRate, model->hRate, n, kReferenceRadius,
                                                                  SphericalHarmonic::SCHMIDT);
    model_ = std::move(model);
}

// Defined here because destroying the unique_ptr needs the complete Model type.
MagneticDeclination::~MagneticDeclination() = default;

MagneticDeclination::Field MagneticDeclination::fieldAt(double latitude, double longitude, double heightMetres,
                                                        double year) const
{
    if (!model_)
        return {};
    double x, y, z;
    std::vector<double> rotation(9);
    GeographicLib::Geocentric::WGS84().Forward(latitude, longitude, heightMetres, x, y, z, rotation);
    double gx, gy, gz, rx, ry, rz;
    (*model_->mainField)(x, y, z, gx, gy, gz);
    (*model_->secularVariation)(x, y, z, rx, ry, rz);
    // The field is minus the gradient of the potential, which is the
    // reference radius times the harmonic sum.
    const double t = year - model_->epoch;
    // With epoch 2025 and year 2027.5, t is 2.5, so a change of 10 nT a year adds 25 nT.
    const double bx = -kReferenceRadius * (gx + t * rx);
    const double by = -kReferenceRadius * (gy + t * ry);
    const double bz = -kReferenceRadius * (gz + t * rz);
    // `rotation` takes local east-north-up to geocentric; its transpose back.
    const auto& r = rotation;
    const double east = r[0] * bx + r[3] * by + r[6] * bz;
    const double north = r[1] * bx + r[4] * by + r[7] * bz;
    const double up = r[2] * bx + r[5] * by + r[8] * bz;
    return {north, east, -up};
}

// East of north is positive and west negative: equal north and east parts give 45. A zero field
// gives 0, so an unloaded model means no correction.
double MagneticDeclination::degreesOf(const Field& field) { return std::atan2(field.east, field.north) * 180.0 / M_PI; }

double MagneticDeclination::degreesAt(double latitude, double longitude, double heightMetres, double year) const
{
    return degreesOf(fieldAt(latitude, longitude, heightMetres, year));
}

double MagneticDeclination::degreesAt(double latitude, double longitude, double heightMetres,
                                      std::chrono::system_clock::time_point when) const
{
    return degreesAt(latitude, longitude, heightMetres, decimalYear(when));
}

double MagneticDeclination::decimalYear(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    // The calendar date is taken in UTC.
    const year_month_day date(floor<days>(when));
    const sys_days start(date.year() / January / 1);
    const sys_days next((date.year() + years(1)) / January / 1);
    const duration<double> into = when - start;
    const duration<double> length = next - start;
    // Dividing by the year's real length handles leap years: the start of 2 July 2028 is 183 of
    // 366 days in, giving 2028.5.
    return int(date.year()) + into / length;
}

double MagneticDeclination::normalizedDegrees(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0)
        wrapped += 360.0;
    // -10 becomes 350 and 725 becomes 5. A tiny negative angle can round up to 360 in the addition
    // above, hence this last test.
    return wrapped >= 360.0 ? 0.0 : wrapped;
}

}  // namespace platform
