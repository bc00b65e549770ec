/*
 * Checks how a stored number selects a grid notation, and how a notation and a position together
 * give a reference with the name of its grid, or no reference.
 */
#include "units/GridNotation.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(GridNotation, AStoredCodeThatNamesNoNotationIsTheFormatCodes)
{
    // The last code is 2^32 + 1: cut to 32 bits it would become 1 and wrongly select Utm.
    const std::pair<int64_t, GridNotation> cases[] = {
        {0, GridNotation::AsCordType},  {1, GridNotation::Utm},
        {2, GridNotation::Mgrs},        {3, GridNotation::AsCordType},
        {-1, GridNotation::AsCordType}, {(int64_t(1) << 32) + 1, GridNotation::AsCordType},
    };
    for (const auto& [code, notation] : cases)
        EXPECT_EQ(gridNotationFromCode(code), notation) << code;
}

TEST(GridNotation, TheReferenceCarriesTheNameOfItsGrid)
{
    struct Case {
        GridNotation notation;
        double latitude, longitude;
        const char* grid;
        const char* reference;
    };
    // At 84.5 and -80.5 degrees the Utm notation answers on the polar grid and has to name it UPS,
    // while Mgrs keeps its name there.
    const Case cases[] = {
        {GridNotation::Utm, 33.3, 44.4, "UTM", "38S 444141 3684706"},
        {GridNotation::Utm, 84.5, 10, "UPS", "Z 2106113 1398202"},
        {GridNotation::Utm, -80.5, 10, "UPS", "B 2183555 3040993"},
        {GridNotation::Mgrs, 33.3, 44.4, "MGRS", "38S MB 44140 84706"},
        {GridNotation::Mgrs, 84.5, 10, "MGRS", "Z BA 06113 98202"},
    };
    for (const Case& c : cases) {
        const auto named = gridReference(c.notation, c.latitude, c.longitude);
        // Stops the test here, because named is dereferenced next.
        ASSERT_TRUE(named) << c.reference;
        EXPECT_EQ(named->grid, c.grid);
        EXPECT_EQ(named->reference, c.reference);
    }
}

TEST(GridNotation, NoReferenceInTheFormatCodesNotationNorWithoutAPosition)
{
    EXPECT_FALSE(gridReference(GridNotation::AsCordType, 33.3, 44.4));
    EXPECT_FALSE(gridReference(GridNotation::Utm, 91, 0));
    EXPECT_FALSE(gridReference(GridNotation::Mgrs, std::numeric_limits<double>::quiet_NaN(), 0));
}

}  // namespace
