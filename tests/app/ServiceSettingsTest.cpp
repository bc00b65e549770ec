/*
 * Writes small JSON services files into a temporary folder, loads them and checks the settings
 * that come out. Text and permissions go through write(), then loadServiceSettings(), and in the
 * weather tests on through weatherServiceConfig(), which settles back-end, endpoint and key. In
 * the cases tried, values of the wrong type or out of range leave a default in place, keys are
 * dropped from files that group or others can read, and a file owned by someone else is refused
 * whole. Where log lines are checked, a LogCapture is made before the load. Command-line parsing
 * is tested alongside, since it feeds the same choices.
 */
#include "app/CommandLine.h"
#include "app/ServiceSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class ServiceSettingsTest : public ::testing::Test {
protected:
    // Each call replaces the one services.json in the folder, so a result has to be loaded before
    // the next write. The default mode is 0600, which lets a file's keys count.
    fs::path write(const std::string& text, fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write)
    {
        const fs::path file = folder_.path() / "services.json";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the mode is changed and the file is loaded.
        std::ofstream(file) << text;
        // Sets exactly these bits, whatever the umask or an earlier write left, so the tests of
        // private and shared files do not depend on the environment.
        fs::permissions(file, permissions);
        return file;
    }

    testsupport::TemporaryDirectory folder_{"service-settings"};
};

const char* const kFull = R"({"weather": {"endpoint": "https://weather.test", "environmentHost": "tables.test",
                              "consumerKey": "k3y"}, "geocoder": {"url": "https://places.test"}})";

}  // namespace

TEST_F(ServiceSettingsTest, PrivateFileGivesEveryService)
{
    const ServiceSettings settings = loadServiceSettings(write(kFull));
    EXPECT_EQ(settings.weatherEndpoint, "https://weather.test");
    EXPECT_EQ(settings.weatherEnvironmentHost, "tables.test");
    EXPECT_EQ(settings.weatherConsumerKey, "k3y");
    EXPECT_EQ(settings.geocoderUrl, "https://places.test");
}

TEST_F(ServiceSettingsTest, KeyInAFileOthersCanReadIsIgnoredWithoutShowingIt)
{
    // Made before the load, so that the complaint about the permissions is caught.
    testsupport::LogCapture log;
    const ServiceSettings settings = loadServiceSettings(
        write(kFull, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read));
    // Only the key is lost to the 0644 mode. The endpoint from the same file still counts, and the
    // one log line must not quote the key.
    EXPECT_EQ(settings.weatherConsumerKey, "");
    EXPECT_EQ(settings.weatherEndpoint, "https://weather.test");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].find("k3y"), std::string::npos);
}

TEST_F(ServiceSettingsTest, MissingOrBadFilesLeaveServicesUnset)
{
    EXPECT_EQ(loadServiceSettings(folder_.path() / "absent.json").weatherEndpoint, "");
    // In order: no text at all, JSON cut off in the middle, an array where an object belongs, and
    // a number where a string belongs. None of them may throw or leave a service set.
    for (const char* bad : {"", "{\"weather\": ", "[1, 2]", "{\"weather\": {\"endpoint\": 7}}"}) {
        SCOPED_TRACE(bad);
        testsupport::LogCapture log;
        const ServiceSettings settings = loadServiceSettings(write(bad));
        EXPECT_EQ(settings.weatherEndpoint, "");
        EXPECT_EQ(settings.geocoderUrl, "");
    }
}

// Another user's file would decide where the position goes: it is refused
// whole, also through a link.
TEST_F(ServiceSettingsTest, AFileNotTheUsersOwnIsRefused)
{
    const fs::path file = write(kFull);
    const fs::path link = folder_.path() / "linked.json";
    // With the user's own file behind it the link loads normally, so the refusals below come from
    // ownership and not from the link itself.
    fs::create_symlink(file, link);
    EXPECT_EQ(loadServiceSettings(link).geocoderUrl, "https://places.test");
    for (const fs::path& path : {file, link}) {
        SCOPED_TRACE(path.string());
        testsupport::LogCapture log;
        // The second argument is the user the file must belong to. Asking for the next user id
        // makes the test's own file count as a stranger's, which needs no root rights.
        const ServiceSettings settings = loadServiceSettings(path, ::geteuid() + 1);
        EXPECT_EQ(settings.geocoderUrl, "");
        EXPECT_EQ(settings.weatherConsumerKey, "");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].find("k3y"), std::string::npos);
    }
}

// The user's own settings folder holding a link to a file someone else owns.
TEST_F(ServiceSettingsTest, ALinkToAnotherUsersFileIsRefused)
{
    const fs::path file = write(kFull);
    // Has to differ from the id the test runs under, or the file would still be the user's own:
    // 65534 normally, 65533 when the test itself runs as 65534.
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
    // A group of -1 leaves the group unchanged. Where the call is not permitted the test is
    // skipped, not failed.
    if (::chown(file.c_str(), other, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const fs::path link = folder_.path() / "linked.json";
    // The link belongs to the user running the test and only its target does not, so a check of
    // the link's own owner would let the file through.
    fs::create_symlink(file, link);
    testsupport::LogCapture log;
    EXPECT_EQ(loadServiceSettings(link).geocoderUrl, "");
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(CommandLine, TakesServiceLocationsButNoKey)
{
    const CommandLine line = parseCommandLine(
        {"--weather", "http://weather.test", "--weather-env", "tables.test", "--geocoder", "https://places.test"});
    ASSERT_FALSE(line.error);
    EXPECT_EQ(line.weatherEndpoint, "http://weather.test");
    EXPECT_EQ(line.weatherEnvironmentHost, "tables.test");
    EXPECT_EQ(line.geocoderUrl, "https://places.test");
    // An option without its value fails the parse, and so does an attempt to pass the consumer key
    // as an argument.
    EXPECT_TRUE(parseCommandLine({"--weather"}).error);
    EXPECT_TRUE(parseCommandLine({"--consumer-key", "k3y"}).error);
}

TEST_F(ServiceSettingsTest, OpenMeteoUnlessTheFileNamesTheQueryService)
{
    using Backend = WeatherServiceConfig::Backend;
    // One services file and what must come of it: the chosen back-end, the endpoint it will use
    // and the number of log lines the load and the choice write together.
    struct Case {
        const char* file;
        Backend backend;
        const char* endpoint;
        std::size_t logLines;
    };
    // A named backend decides first, then an environmentHost selects Yahoo, and otherwise it is
    // OpenMeteo. So environmentHost alone gives Yahoo, but with "backend": "open-meteo" beside it
    // the result is OpenMeteo. Names match exactly: "Open-Meteo" with capitals is unknown, gives
    // None and logs one line. For OpenMeteo a named endpoint wins over both built-in ones; without
    // it, an apiKey selects the customers' address and no key the free one.
    const Case cases[] = {
        {"{}", Backend::OpenMeteo, "https://api.open-meteo.com", 0},
        {R"({"weather": {"endpoint": "http://127.0.0.1:8080"}})", Backend::OpenMeteo, "http://127.0.0.1:8080", 0},
        {R"({"weather": {"apiKey": "k3y"}})", Backend::OpenMeteo, "https://customer-api.open-meteo.com", 0},
        {R"({"weather": {"apiKey": "k3y", "endpoint": "http://127.0.0.1:8080"}})", Backend::OpenMeteo,
         "http://127.0.0.1:8080", 0},
        {R"({"weather": {"backend": "open-meteo"}})", Backend::OpenMeteo, "https://api.open-meteo.com", 0},
        {R"({"weather": {"environmentHost": "tables.test", "endpoint": "http://yql.test"}})", Backend::Yahoo,
         "http://yql.test", 0},
        {R"({"weather": {"backend": "yahoo", "endpoint": "http://yql.test"}})", Backend::Yahoo, "http://yql.test", 0},
        {R"({"weather": {"backend": "yahoo"}})", Backend::Yahoo, "", 0},
        {R"({"weather": {"backend": "open-meteo", "environmentHost": "tables.test"}})", Backend::OpenMeteo,
         "https://api.open-meteo.com", 0},
        {R"({"weather": {"backend": "Open-Meteo"}})", Backend::None, "", 1},
        {R"({"weather": {"backend": "metoffice", "endpoint": "http://x.test"}})", Backend::None, "http://x.test", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::LogCapture log;
        const WeatherServiceConfig weather = weatherServiceConfig(loadServiceSettings(write(c.file)));
        EXPECT_EQ(weather.backend, c.backend);
        EXPECT_EQ(weather.endpointBase, c.endpoint);
        EXPECT_EQ(log.lines().size(), c.logLines);
    }
    // No file at all, and the query service's settings from the command line alone.
    EXPECT_EQ(weatherServiceConfig(loadServiceSettings(folder_.path() / "absent.json")).backend, Backend::OpenMeteo);
    // Filled by hand and not loaded, as the command line would fill it: the environment host
    // selects Yahoo here just as it does from a file.
    ServiceSettings fromLine;
    fromLine.weatherEndpoint = "http://127.0.0.1:8080";
    fromLine.weatherEnvironmentHost = "store.test";
    EXPECT_EQ(weatherServiceConfig(fromLine).backend, Backend::Yahoo);
}

TEST_F(ServiceSettingsTest, EachWeatherServiceGetsOnlyItsOwnKeyFromAPrivateFile)
{
    // Both keys sit in one file, so each configuration below shows that the other service's key is
    // left behind. The apiKey also covers the punctuation a key may hold: hyphen, underscore and
    // dot.
    const char* const both = R"({"weather": {"consumerKey": "c0nsumer", "apiKey": "Ab-9_x.Z"}})";
    const WeatherServiceConfig openMeteo = weatherServiceConfig(loadServiceSettings(write(both)));
    EXPECT_EQ(openMeteo.apiKey, "Ab-9_x.Z");
    EXPECT_EQ(openMeteo.consumerKey, "");

    ServiceSettings yahoo = loadServiceSettings(write(both));
    // Set after loading, this turns the choice from OpenMeteo to Yahoo while the keys in the
    // settings stay the same.
    yahoo.weatherEnvironmentHost = "tables.test";
    EXPECT_EQ(weatherServiceConfig(yahoo).consumerKey, "c0nsumer");
    EXPECT_EQ(weatherServiceConfig(yahoo).apiKey, "");

    // Either read bit alone is enough to lose the keys; it does not take both.
    for (const auto permissions : {fs::perms::group_read, fs::perms::others_read}) {
        testsupport::LogCapture log;
        const ServiceSettings shared =
            loadServiceSettings(write(both, fs::perms::owner_read | fs::perms::owner_write | permissions));
        EXPECT_EQ(shared.weatherApiKey, "");
        EXPECT_EQ(shared.weatherConsumerKey, "");
        // With the key dropped the choice falls back to the free address. Keeping the customers'
        // one would send requests there without a key.
        EXPECT_EQ(weatherServiceConfig(shared).endpointBase, "https://api.open-meteo.com");
        // Two keys are dropped but only one line is logged for the file.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].find("Ab-9"), std::string::npos) << log.lines()[0];
    }
    // A key that could not go into a URL as it stands is no key.
    for (const std::string& bad : {std::string("a&b=c"), std::string("k y"), std::string(257, 'k')}) {
        testsupport::LogCapture log;
        // The value is pasted into the JSON unescaped, which works because none of the three needs
        // escaping. 257 plain letters are refused too, so the longest key accepted has at most 256
        // characters.
        const ServiceSettings settings = loadServiceSettings(write(R"({"weather": {"apiKey": ")" + bad + "\"}}"));
        EXPECT_EQ(settings.weatherApiKey, "") << bad;
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].find(bad), std::string::npos) << log.lines()[0];
    }
}

TEST_F(ServiceSettingsTest, MapLinkHostIsAHostOrTheDefault)
{
    // A host with a port is taken as it stands. A slash, a query or a space would change the link
    // built from it, so such a value is dropped whole and not trimmed to its valid part.
    const std::pair<const char*, const char*> cases[] = {
        {"{}", "maps.google.com"},
        {R"({"maps": {"linkHost": "osm.test:8080"}})", "osm.test:8080"},
        {R"({"maps": {"linkHost": "evil.test/path?x="}})", "maps.google.com"},
        {R"({"maps": {"linkHost": "a b"}})", "maps.google.com"},
    };
    for (const auto& [file, host] : cases)
        EXPECT_EQ(loadServiceSettings(write(file)).mapLinkHost, host) << file;
}

TEST_F(ServiceSettingsTest, TileSourcesByViewAndTypeWithTheCacheBounded)
{
    const ServiceSettings settings = loadServiceSettings(write(R"({"tiles": {
        "google": {"satellite": {"kind": "xyz", "url": "https://tiles.test/{z}/{x}/{y}.jpg", "attribution": "Sky",
                                 "maxZoom": 17},
                   "terrain": {"kind": "teleport", "maxZoom": 99},
                   "hybrid": "xyz"},
        "platform": {"standard": {"kind": "mbtiles", "file": "/maps/alps.mbtiles"}},
        "cache": {"maxMegabytes": 50, "expiryDays": -3}}})"));
    // Entries are keyed "view.type". Satellite, terrain and the platform's standard make three;
    // "hybrid" is a string and not an object, so it is skipped, and "cache" is read as limits and
    // not as a view.
    ASSERT_EQ(settings.tiles.size(), 3u);
    const auto& sky = settings.tiles.at("google.satellite");
    EXPECT_EQ(sky.kind, "xyz");
    EXPECT_EQ(sky.url, "https://tiles.test/{z}/{x}/{y}.jpg");
    EXPECT_EQ(sky.attribution, "Sky");
    EXPECT_EQ(sky.maxZoom, 17);
    // An unknown kind is kept for the app to refuse; a zoom out of range is the default.
    EXPECT_EQ(settings.tiles.at("google.terrain").kind, "teleport");
    // The file asked for 99.
    EXPECT_EQ(settings.tiles.at("google.terrain").maxZoom, 19);
    EXPECT_EQ(settings.tiles.at("platform.standard").file, "/maps/alps.mbtiles");
    // Megabytes count as 1024 * 1024 bytes, so 50 becomes 52,428,800. The expiry of -3 days is out
    // of range and becomes 30 days.
    EXPECT_EQ(settings.tileCacheBytes, 50u * 1024 * 1024);
    EXPECT_EQ(settings.tileExpiry, std::chrono::hours(24 * 30));

    // An array where the object belongs gives no sources, and the cache keeps its default of 200
    // MB.
    const ServiceSettings none = loadServiceSettings(write(R"({"tiles": []})"));
    EXPECT_TRUE(none.tiles.empty());
    EXPECT_EQ(none.tileCacheBytes, 200u * 1024 * 1024);
}

TEST_F(ServiceSettingsTest, ATileServersKeyComesOnlyFromAPrivateFileAndIsNeverShown)
{
    const std::string file = R"({"tiles": {"platform": {"standard": {"kind": "xyz",
        "url": "https://tiles.test/{z}/{x}/{y}.png?key={key}", "key": "t1le-s3cret"}}}})";
    // Mode 0600 first, to show that the key is read at all before the loop shows it dropped.
    EXPECT_EQ(loadServiceSettings(write(file)).tiles.at("platform.standard").key, "t1le-s3cret");
    for (const auto permissions : {fs::perms::group_read, fs::perms::others_read}) {
        testsupport::LogCapture log;
        const ServiceSettings readable =
            loadServiceSettings(write(file, fs::perms::owner_read | fs::perms::owner_write | permissions));
        const auto& standard = readable.tiles.at("platform.standard");
        EXPECT_EQ(standard.key, "");
        // The source itself survives with its {key} placeholder still in the URL; only the key's
        // value is withheld.
        EXPECT_EQ(standard.url, "https://tiles.test/{z}/{x}/{y}.png?key={key}");
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].find("s3cret"), std::string::npos);
    }
}

TEST_F(ServiceSettingsTest, TheNetworkIsOffOnlyWhenTheFileSaysSo)
{
    // Only a JSON false inside the "network" object switches it off. The string "no", or a bare
    // false in place of the object, leaves it on.
    const struct {
        const char* file;
        bool enabled;
    } cases[] = {
        {R"({"network": {"enabled": false}})", false},
        {R"({"network": {"enabled": true}})", true},
        {R"({"network": {"enabled": "no"}})", true},
        {R"({"network": false})", true},
        {R"({})", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loadServiceSettings(write(c.file)).networkEnabled, c.enabled) << c.file;
    // The command line has its own flag, which is unset unless given; it is not merged with the
    // file's value here.
    EXPECT_TRUE(parseCommandLine({"--offline"}).offline);
    EXPECT_FALSE(parseCommandLine({}).offline);
}
