/*
 * Checks the offline geocoder and the place index it searches, using the shipped place file and
 * small files built in memory and written to a temporary folder. The builder lays out the bytes
 * that the reader expects, so a change of format has to be made in both. A lookup is searched on
 * the fakes' work queue and answered through the manual loop, which the lookup helper runs until
 * the answer is in. The last test leaves out the geocoder and loads damaged files straight into
 * the index.
 */
#include "platform/ManualRunLoop.h"
#include "platform/places/OfflineReverseGeocoder.h"
#include "platform/places/PlaceIndex.h"
#include "tests/platform/GeocodeAnswer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platform::OfflineReverseGeocoder;
using platform::PlaceIndex;

namespace {

struct TestPlace {
    double latitude;
    double longitude;
    std::string region;  // "" for unknown
    std::string name;
};

// Writes a place file of one country, "Testland" (TL), in the shipped layout.
std::string placeFileBytes(const std::vector<TestPlace>& places)
{
    std::string out = "FCPLACE1";
    auto u8 = [&](std::uint8_t v) { out.push_back(static_cast<char>(v)); };
    // Numbers go out in the byte order of the machine, without padding between fields.
    auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto i32 = [&](std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    // A length byte comes first, so a text may have at most 255 bytes; the length of a longer one
    // would be cut.
    auto text = [&](const std::string& s) {
        u8(static_cast<std::uint8_t>(s.size()));
        out += s;
    };

    u32(1);
    out += "TL";
    text("Testland");
    std::vector<std::string> regions;
    // Lists each distinct region once, in order of first use, the empty name included. Places in
    // North, an unknown region and North again give two entries and the indexes 0, 1 and 0.
    for (const auto& p : places) {
        if (std::find(regions.begin(), regions.end(), p.region) == regions.end()) {
            regions.push_back(p.region);
        }
    }
    u32(static_cast<std::uint32_t>(regions.size()));
    for (const auto& r : regions) {
        u16(0);
        text(r);
    }
    u32(static_cast<std::uint32_t>(places.size()));
    for (const auto& p : places) {
        // Degrees are stored as whole hundred-thousandths, so 10.5 becomes 1050000. They are
        // rounded because a product such as 50.999 * 1e5 need not come out whole in floating
        // point.
        i32(static_cast<std::int32_t>(std::lround(p.latitude * 1e5)));
        i32(static_cast<std::int32_t>(std::lround(p.longitude * 1e5)));
        // The search always succeeds, as the loop above listed every place's region, so the index
        // stays below the count written.
        u16(static_cast<std::uint16_t>(std::find(regions.begin(), regions.end(), p.region) - regions.begin()));
        text(p.name);
    }
    return out;
}

class TempFile {
public:
    explicit TempFile(const std::string& bytes) : path_(folder_.path() / "places.bin")
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a test opens the file.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    testsupport::TemporaryDirectory folder_{"places"};
    std::filesystem::path path_;
};

using Answer = testsupport::GeocodeAnswer;

class OfflineGeocoderTest : public ::testing::Test {
protected:
    Answer lookUp(OfflineReverseGeocoder& geocoder, double latitude, double longitude)
    {
        Answer answer;
        geocoder.reverseGeocodeLocation(latitude, longitude, answer.recorder());
        EXPECT_TRUE(loop_.runUntil([&] { return answer.calls > 0; }));
        return answer;
    }

    Answer lookUp(const std::filesystem::path& file, double latitude, double longitude)
    {
        OfflineReverseGeocoder geocoder(fakes_.services, file);
        return lookUp(geocoder, latitude, longitude);
    }

    testsupport::TestServices fakes_;
    platform::ManualRunLoop& loop_ = fakes_.loop;
};

}  // namespace

TEST_F(OfflineGeocoderTest, ShippedPlacesGiveNameRegionAndCountry)
{
    struct Case {
        double latitude, longitude;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {69.6492, 18.9553, {"Tromsø", "Troms", "Norway"}},
        {-33.8690, 151.2080, {"Sydney", "New South Wales", "Australia"}},
        {64.1470, -21.9420, {"Reykjavík", "Capital Region", "Iceland"}},
        {0.0, -150.0, {}},  // open Pacific
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
        const auto a = lookUp(testsupport::shippedDataDirectory() / "places.bin", c.latitude, c.longitude);
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(a.firstLines(), c.lines);
        if (c.lines.empty()) {
            ASSERT_TRUE(a.error);
            EXPECT_EQ(a.error->code, platform::kGeocodeErrorNoResult);
        } else {
            EXPECT_FALSE(a.error);
        }
    }
}

TEST_F(OfflineGeocoderTest, PlacemarkCarriesThePlaceItself)
{
    TempFile file(placeFileBytes({{10.0, 20.0, "North", "Alpha"}, {10.5, 20.0, "", "Beta"}}));
    // Beta is 0.1 degrees of latitude from here and Alpha 0.4. The placemark gives Beta's own
    // coordinates, not the ones asked, and its unknown region leaves no empty address line.
    const auto a = lookUp(file.path(), 10.4, 20.01);
    ASSERT_EQ(a.placemarks.size(), 1u);
    const auto& p = a.placemarks.front();
    EXPECT_EQ(p.name, "Beta");
    EXPECT_EQ(p.locality, "Beta");
    EXPECT_EQ(p.administrativeArea, "");
    EXPECT_EQ(p.country, "Testland");
    EXPECT_EQ(p.isoCountryCode, "TL");
    EXPECT_DOUBLE_EQ(p.latitude, 10.5);
    EXPECT_DOUBLE_EQ(p.longitude, 20.0);
    EXPECT_EQ(p.formattedAddressLines, (std::vector<std::string>{"Beta", "Testland"}));
}

TEST_F(OfflineGeocoderTest, NearestPlaceAcrossCellEdgesAntimeridianAndPoles)
{
    TempFile file(placeFileBytes({
        {-17.0, 179.99, "East", "Dateline"},
        {89.5, 0.0, "Top", "Pole"},
        {-89.9, 45.0, "Bottom", "South"},
        {50.999, 7.999, "Mid", "Corner"},  // just inside the cell below and left
        {51.6, 8.5, "Mid", "Farther"},
        {30.0, 0.0, "Far", "Edge"},
    }));
    struct Case {
        double latitude, longitude;
        std::string name;  // "" for none within reach
    };
    // The reach ends between 99 and 101 km: at 111195 m to a degree, Edge is found from 0.890
    // degrees away but not from 0.908. Corner is about 0.26 km from 51.001, 8.001 but across a
    // cell edge; Farther, some 75 km off, shares the asked cell and would win if that cell alone
    // were searched. The wound longitude, near -3.6e10, still resolves about 0.00001 degrees in a
    // double, so Corner stays nearest.
    const Case cases[] = {
        {-17.0, -179.99, "Dateline"},  // 2 km over the antimeridian
        {89.9, 180.0, "Pole"},         // 67 km over the pole
        {-89.95, -135.0, "South"},     // 17 km over the south pole
        {51.001, 8.001, "Corner"},     // neighbour cell wins over the own cell's place
        {30.0 + 99'000 / 111'195.0, 0.0, "Edge"},
        {30.0 + 101'000 / 111'195.0, 0.0, ""},
        {90.0, 0.0, "Pole"},
        {95.0, 0.0, ""},  // not a latitude
        {std::nan(""), 0.0, ""},
        {51.001, 8.001 - 360.0 * 1e8, "Corner"},  // wound round the earth many times
        {51.001, HUGE_VAL, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
        const auto a = lookUp(file.path(), c.latitude, c.longitude);
        EXPECT_EQ(a.placemarks.empty() ? "" : a.placemarks.front().name, c.name);
    }
}

TEST_F(OfflineGeocoderTest, AnswersLaterOnTheMainLoopOneLookupAtATime)
{
    TempFile file(placeFileBytes({{1.0, 1.0, "R", "One"}}));
    OfflineReverseGeocoder geocoder(fakes_.services, file.path());
    Answer first;
    Answer second;
    geocoder.reverseGeocodeLocation(1.0, 1.0, first.recorder());
    // The loop has not run since the first call, so that lookup is still under way and this one is
    // refused as busy, through its own callback.
    geocoder.reverseGeocodeLocation(1.0, 1.0, second.recorder());
    EXPECT_TRUE(geocoder.isGeocoding());
    // The callback may not be made from within reverseGeocodeLocation, however quick the search.
    EXPECT_EQ(first.calls, 0);

    ASSERT_TRUE(loop_.runUntil([&] { return first.calls > 0; }));
    EXPECT_FALSE(geocoder.isGeocoding());
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.placemarks.size(), 1u);
    EXPECT_EQ(second.calls, 1);
    ASSERT_TRUE(second.error);
    EXPECT_EQ(second.error->code, platform::kGeocodeErrorBusy);

    EXPECT_EQ(lookUp(geocoder, 1.0, 1.0).placemarks.size(), 1u);  // free again
}

TEST_F(OfflineGeocoderTest, DestroyedGeocoderDropsItsAnswer)
{
    TempFile file(placeFileBytes({{1.0, 1.0, "R", "One"}}));
    int calls = 0;
    {
        OfflineReverseGeocoder geocoder(fakes_.services, file.path());
        geocoder.reverseGeocodeLocation(1.0, 1.0, [&](const auto&, const auto&) { ++calls; });
    }
    fakes_.work.shutdown();  // the lookup has ended and posted what it found
    loop_.runPending();
    EXPECT_EQ(calls, 0);
}

TEST_F(OfflineGeocoderTest, MissingFileAnswersUnavailableAndLogsOnce)
{
    testsupport::LogCapture log;
    const auto missing = std::filesystem::temp_directory_path() / "no-such-places.bin";
    // lookUp makes a new geocoder in each round, so the single log line shows that the failure is
    // remembered beyond one object.
    for (int i = 0; i < 2; ++i) {
        const auto a = lookUp(missing, 1.0, 1.0);
        EXPECT_EQ(a.calls, 1);
        EXPECT_TRUE(a.placemarks.empty());
        ASSERT_TRUE(a.error);
        EXPECT_EQ(a.error->code, platform::kGeocodeErrorUnavailable);
    }
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(PlaceIndex, RejectsEveryTruncationAndBadHeader)
{
    const auto bytes = placeFileBytes({{1.0, 1.0, "Region", "One"}, {2.0, 2.0, "", "Two"}});
    {
        TempFile whole(bytes);
        const auto index = PlaceIndex::load(whole.path());
        ASSERT_TRUE(index);
        EXPECT_EQ(index->size(), 2u);
    }
    // The file is 71 bytes long, so lengths 0 to 70 are tried, the empty file among them. A cut at
    // any point must refuse the whole index, not give the places read so far.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        TempFile cut(bytes.substr(0, n));
        EXPECT_FALSE(PlaceIndex::load(cut.path())) << n << " bytes";
    }
    auto badMagic = bytes;
    badMagic[0] = 'X';
    auto trailing = bytes + "x";
    auto badRegion = bytes;
    // Counted from the end: 3 bytes of the name Two, its length byte and the 2 bytes of the index,
    // which gives offset 65. The file has regions 0 and 1, so 9 is out of range.
    badRegion[bytes.size() - 3 - 1 - 2] = 9;  // last place's region index
    for (const auto& b : {badMagic, trailing, badRegion}) {
        TempFile f(b);
        EXPECT_FALSE(PlaceIndex::load(f.path()));
    }
}
