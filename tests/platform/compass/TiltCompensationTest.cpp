/*
 * Checks the tilt-compensated heading against attitudes whose heading is known beforehand. Each
 * attitude is turned into what the sensors would feel, the field and the direction of the ground
 * in the device's axes, and the heading worked out from these must lead back to it. Headings are
 * compared around the circle, so 359.9 and 0.1 are 0.2 apart.
 */
#include "platform/compass/TiltCompensation.h"
#include "tests/platform/compass/FakeCompassTree.h"

#include <gtest/gtest.h>

using platform::HeadingAxis;
using platform::Vector3;
using testsupport::Attitude;

namespace {

// Zurich's field, µT, in the magnetic north-east-down frame.
const Vector3 kField{21.9, 0, 43.0};

struct Held {
    Vector3 field, ground;
};

// Projects the field onto each device axis. The axes' own z parts are the down direction as the
// device sees it: lying flat, face up, `ground` is {0, 0, -1}.
Held held(const Attitude& a)
{
    const auto axes = testsupport::axesOf(a);
    return {{dot(kField, axes.x), dot(kField, axes.y), dot(kField, axes.z)}, {axes.x.z, axes.y.z, axes.z.z}};
}

}  // namespace

TEST(TiltCompensation, TopEdgeHeadingHoldsThroughPitchAndRollUpTo60Degrees)
{
    for (const double heading : {0.0, 0.4, 45.0, 137.0, 180.0, 269.5, 359.6})
        for (const double pitch : {-60.0, -30.0, 0.0, 30.0, 60.0})
            for (const double roll : {-60.0, -20.0, 0.0, 20.0, 60.0}) {
                SCOPED_TRACE(testing::Message() << heading << " " << pitch << " " << roll);
                const Held h = held({heading, pitch, roll});
                const auto got = platform::tiltCompensatedHeading(h.field, h.ground, {0, 1});
                ASSERT_TRUE(got);
                EXPECT_LT(testsupport::angleBetween(*got, heading), 1e-6);
                // angleBetween would accept -0.4 for 359.6, so the range is checked separately.
                EXPECT_GE(*got, 0);
                EXPECT_LT(*got, 360);
            }
}

TEST(TiltCompensation, EachOrientationNamesItsEdge)
{
    struct Case {
        int32_t code;
        double flatOffset;  // from the top edge's heading, lying face up
    };
    // Codes 0 and 99 name no edge and fall back to the top edge, as 5 and 6 do.
    const Case cases[] = {{1, 0}, {2, 180}, {3, 90}, {4, 270}, {5, 0}, {6, 0}, {0, 0}, {99, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(platform::headingOrientationOffset(c.code), c.flatOffset);
        const HeadingAxis axis = platform::headingReferenceAxis(c.code);
        for (const Attitude a : {Attitude{30, 0, 0}, Attitude{200, 40, -35}, Attitude{300, -55, 50}}) {
            const Held h = held(a);
            const auto axes = testsupport::axesOf(a);
            // The chosen edge as a world direction. In a tilted pose its compass direction need
            // not be the heading plus the flat offset, which is why that simpler check is kept for
            // the level pose.
            const Vector3 edge = axes.x * axis.x + axes.y * axis.y;
            const auto got = platform::tiltCompensatedHeading(h.field, h.ground, axis);
            ASSERT_TRUE(got);
            EXPECT_LT(testsupport::angleBetween(*got, testsupport::compassDirection(edge)), 1e-6);
            if (a.pitch == 0 && a.roll == 0) {
                EXPECT_LT(testsupport::angleBetween(*got, a.heading + c.flatOffset), 1e-6);
            }
        }
    }
}

TEST(TiltCompensation, UprightDeviceGivesTheHeadingOfItsBack)
{
    // At 90 the top edge points straight up and has no compass direction left; the back then faces
    // 70, so the heading carries on without a jump.
    for (const double pitch : {80.0, 90.0}) {
        const Held h = held({70, pitch, 0});
        const auto got = platform::tiltCompensatedHeading(h.field, h.ground, {0, 1});
        ASSERT_TRUE(got);
        EXPECT_LT(testsupport::angleBetween(*got, 70), 1e-6);
    }
}

TEST(TiltCompensation, NoHeadingWithoutAFieldOrGravityOrWithAVerticalField)
{
    // In turn: no field, no gravity, a field parallel to gravity and so without a horizontal part
    // to point north, and a reading that is not a number.
    EXPECT_FALSE(platform::tiltCompensatedHeading({0, 0, 0}, {0, 0, -1}, {0, 1}));
    EXPECT_FALSE(platform::tiltCompensatedHeading({20, 0, -40}, {0, 0, 0}, {0, 1}));
    EXPECT_FALSE(platform::tiltCompensatedHeading({0, 0, -50}, {0, 0, -1}, {0, 1}));
    EXPECT_FALSE(platform::tiltCompensatedHeading({NAN, 0, -50}, {0, 0, -1}, {0, 1}));
}
