/*
 * Drives the address lookup for a moving map centre, with a hand-answered geocoder and a manual
 * clock. The first coordinate is sent at once; later ones overwrite a single pending coordinate
 * while a request or the pause after its answer is running. Once the 1500 ms pause ends, the
 * pending coordinate is sent and cleared to zero, or the cycle goes idle. Shown addresses collect
 * in a vector.
 */
#include "tests/support/TestServices.h"
#include "ui/logic/GeocodingCycle.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

// Geocoders whose answers the test gives by hand.
struct Requests {
    struct Request {
        double latitude;
        double longitude;
        platform::ReverseGeocoder::Completion completion;
    };
    std::vector<Request> sent;
};

class HandGeocoder : public platform::ReverseGeocoder {
public:
    explicit HandGeocoder(Requests& requests) : requests_(requests) {}
    void reverseGeocodeLocation(double latitude, double longitude, Completion completion) override
    {
        // The completion is kept outside the geocoder, so a test can answer whether or not the
        // geocoder object still exists.
        requests_.sent.push_back({latitude, longitude, std::move(completion)});
    }
    bool isGeocoding() const override { return false; }

private:
    Requests& requests_;
};

class GeocodingCycleTest : public ::testing::Test {
protected:
    GeocodingCycleTest()
    {
        // This body runs after the member cycle is built, so the cycle has to fetch the factory
        // from the services when it needs a geocoder, not in its constructor.
        fakes.services.reverseGeocoders = [this] { return std::make_unique<HandGeocoder>(requests); };
    }
    void answer(std::size_t index, std::vector<std::string> lines)
    {
        platform::Placemark place;
        place.formattedAddressLines = std::move(lines);
        requests.sent.at(index).completion({place}, std::nullopt);
    }

    testsupport::TestServices fakes;
    platform::ManualRunLoop& loop = fakes.loop;
    Requests requests;
    std::vector<std::string> shown;
    // Declared last because its callback writes to shown, which must be built before it and
    // outlive it.
    GeocodingCycle cycle{fakes.services, [this](const std::string& address) { shown.push_back(address); }};
};

TEST_F(GeocodingCycleTest, ThreeCentreChangesDuringARequestGiveOneMoreRequestAfterThePause)
{
    cycle.getAddressFromLocation(10, 20);
    cycle.getAddressFromLocation(11, 21);
    cycle.getAddressFromLocation(12, 22);
    cycle.getAddressFromLocation(13, 23);
    ASSERT_EQ(requests.sent.size(), 1u);
    EXPECT_EQ(cycle.lastCord(), (MapCoordinate{13, 23}));

    loop.advance(5s);  // the pause starts with the answer, not the request
    answer(0, {"Main Street 1", "8000 Zurich", "Switzerland"});
    EXPECT_EQ(shown, (std::vector<std::string>{"Main Street 1, 8000 Zurich, Switzerland"}));
    loop.advance(1499ms);
    EXPECT_EQ(requests.sent.size(), 1u);
    loop.advance(1ms);
    ASSERT_EQ(requests.sent.size(), 2u);
    EXPECT_EQ(requests.sent[1].latitude, 13);
    EXPECT_EQ(requests.sent[1].longitude, 23);
    EXPECT_TRUE(cycle.wait());
    // Zero stands for nothing pending; the coordinate was cleared when its request went out.
    EXPECT_EQ(cycle.lastCord(), (MapCoordinate{0, 0}));
}

TEST_F(GeocodingCycleTest, FailuresShowNoResultsAndPauseAlike)
{
    cycle.getAddressFromLocation(10, 20);
    requests.sent[0].completion({}, platform::GeocodeError{platform::kGeocodeErrorNetwork, "down"});
    cycle.getAddressFromLocation(14, 24);
    EXPECT_EQ(shown, (std::vector<std::string>{"Sorry no results found"}));
    loop.advance(1500ms);
    ASSERT_EQ(requests.sent.size(), 2u);
    // An empty result without an error is shown like a failure.
    requests.sent[1].completion({}, std::nullopt);
    EXPECT_EQ(shown.back(), "Sorry no results found");
    loop.advance(1500ms);
    EXPECT_FALSE(cycle.wait());
}

TEST_F(GeocodingCycleTest, APendingCoordinateOnZeroIsNotLookedUp)
{
    // One zero component is enough to count as nothing pending. The second round also needs the
    // first to have ended idle, or its first coordinate would not be sent.
    for (MapCoordinate pending : {MapCoordinate{0, 5}, MapCoordinate{5, 0}}) {
        requests.sent.clear();
        cycle.getAddressFromLocation(10, 20);
        cycle.getAddressFromLocation(pending.latitude, pending.longitude);
        answer(0, {"Somewhere"});
        loop.advance(1500ms);
        EXPECT_EQ(requests.sent.size(), 1u);
        EXPECT_FALSE(cycle.wait());
    }
}

}  // namespace
