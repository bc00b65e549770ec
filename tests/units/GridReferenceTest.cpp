/*
 * Checks the UTM and MGRS texts of the same positions against fixed values, mostly at zone edges
 * and where the polar grid takes over, and that both are empty where the position is not valid.
 */
#include "units/GridReference.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Keeping both texts in one row shows that they treat fractions of a metre differently: UTM
// rounds, MGRS cuts. At 56, 2.999999 the easting lies just under 500000, so UTM shows 500000 and
// MGRS 99999.
struct GridCase {
    double latitude;
    double longitude;
    const char* utm;
    const char* mgrs;
};

// Expected values from GeographicLib's GeoConvert (-u, -m).
TEST(GridReference, GivesUtmAndMgrsAsGeoConvertDoes)
{
    // The two polar limits are not alike: latitude 84 is already on the polar grid, while -80
    // still belongs to zone 32 and only -80.000001 leaves it.
    const GridCase cases[] = {
        {33.3, 44.4, "38S 444141 3684706", "38S MB 44140 84706"},
        {-33.8568, 151.2153, "56H 334901 6252289", "56H LH 34900 52288"},
        {0, 0, "31N 166021 0", "31N AA 66021 00000"},
        // Either side of a zone's edge.
        {0, 5.999999, "31N 833978 0", "31N HA 33978 00000"},
        {0, 6, "32N 166021 0", "32N JF 66021 00000"},
        // Norway's zone 32V reaches west over 31V; Svalbard's X zones are wide and odd.
        {60.5, 5.5, "32V 307793 6712209", "32V LN 07793 12209"},
        {56, 2.999999, "31V 500000 6206080", "31V DC 99999 06079"},
        {56, 3, "32V 126050 6222336", "32V JH 26049 22336"},
        {63.99, 2.99, "31V 499511 7095900", "31V DL 99510 95899"},
        {78, 15, "33X 500000 8658370", "33X WG 00000 58369"},
        {78, 21, "35X 360974 8665497", "35X LG 60973 65496"},
        {72, 8.999999, "31X 706636 7999234", "31X GV 06636 99233"},
        {72, 9, "33X 293364 7999234", "33X TV 93363 99233"},
        // Beyond 84°N and 80°S the polar stereographic grid.
        {84.5, 10, "Z 2106113 1398202", "Z BA 06113 98202"},
        {84, 10, "Z 2115776 1343401", "Z BA 15776 43401"},
        {-80, 10, "32C 519385 1118248", "32C NS 19384 18247"},
        {-80.000001, 10, "B 2193262 3096043", "B BY 93261 96042"},
        {-80.5, 10, "B 2183555 3040993", "B BY 83555 40992"},
        {90, 0, "Z 2000000 2000000", "Z AH 00000 00000"},
        {-90, 0, "B 2000000 2000000", "B AN 00000 00000"},
    };
    for (const GridCase& c : cases) {
        EXPECT_EQ(utmText(c.latitude, c.longitude), c.utm) << c.latitude << " " << c.longitude;
        EXPECT_EQ(mgrsText(c.latitude, c.longitude), c.mgrs) << c.latitude << " " << c.longitude;
    }
}

TEST(GridReference, IsEmptyWhereThereIsNoPosition)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Latitudes beyond either pole, then NaN in each coordinate in turn. Only the first element
    // names std::pair; the list takes its type from it.
    for (const auto& [latitude, longitude] : {std::pair{90.5, 0.0}, {-91.0, 0.0}, {nan, 0.0}, {0.0, nan}}) {
        EXPECT_EQ(utmText(latitude, longitude), "");
        EXPECT_EQ(mgrsText(latitude, longitude), "");
    }
}

}  // namespace
