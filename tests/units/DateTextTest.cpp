/*
 * Pins how instants become date texts and how date texts are read and rewritten in another
 * pattern, through UnitConverter and DateFormatterCache. Locale and zone come from a DeviceScope,
 * which has to stay alive during the calls it governs. Two fixed instants, one in winter and one
 * in summer, supply the dates to format, and zoneCases holds their texts in two zones. The
 * publication date tests also capture the log, to tell input that is reported from input that
 * fails silently.
 */
#include "tests/support/LogCapture.h"
#include "tests/units/DeviceScope.h"
#include "units/DateFormatterCache.h"
#include "units/UnitConverter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Date = UnitConverter::Date;
using std::chrono::milliseconds;
using std::chrono::seconds;

const Date winterEvening = Date(seconds(1797793509));    // Sun 2026-12-20 19:05:09 UTC
const Date summerAfternoon = Date(seconds(1469193425));  // Fri 2016-07-22 13:17:05 UTC

// The words in single quotes are literals; unquoted, their letters would be taken for pattern
// fields.
const std::string updatedMetric = "'Updated:' EEE, d MMM yyyy HH:mm 'Local Time'";
const std::string updatedImperial = "'Updated:' EEE, d MMM yyyy hh:mm a 'Local Time'";
const std::string publicationPattern = "EEE, dd MMM yyyy hh:mm a zzz";

// The expected texts of one zone. summerTime24 belongs to summerAfternoon and the other texts to
// winterEvening, so that an offset frozen at its winter value is noticed: Zurich turns 19:05 UTC
// into 20:05 in December, but 13:17 UTC into 15:17 in July.
struct ZoneCase {
    const char* zone;
    const char* timeAMP;
    const char* time24;
    const char* weatherDate;
    const char* summerTime24;
};

// Two fixed zones on either side of UTC, one of them in summer time in July.
const ZoneCase zoneCases[] = {
    {"Europe/Zurich", "08:05:09PM", "20:05:09", "Sun, 20 Dec 2026 8:05 PM", "15:17:05"},
    {"America/New_York", "02:05:09PM", "14:05:09", "Sun, 20 Dec 2026 2:05 PM", "09:17:05"},
};

TEST(DateTexts, ClockTextsFollowTheDeviceZone)
{
    for (const ZoneCase& c : zoneCases) {
        DeviceScope device("en_US", c.zone);
        EXPECT_EQ(UnitConverter::timeAMP(winterEvening), c.timeAMP) << c.zone;
        EXPECT_EQ(UnitConverter::time24(winterEvening), c.time24) << c.zone;
        EXPECT_EQ(UnitConverter::dateWithFormat("EEE, d MMM yyyy h:mm a", winterEvening), c.weatherDate) << c.zone;
        EXPECT_EQ(UnitConverter::time24(summerAfternoon), c.summerTime24) << c.zone;
    }
}

TEST(DateTexts, TimeAMPKeepsEnglishWhereTheDeviceLocaleDoesNot)
{
    DeviceScope device("fr_FR", "Europe/Zurich");
    EXPECT_EQ(UnitConverter::timeAMP(winterEvening), "08:05:09PM");
    // Unlike timeAMP, dateWithFormat takes its names from the device locale, hence the French day
    // and month.
    EXPECT_EQ(UnitConverter::dateWithFormat("EEE, d MMM yyyy H:mm", winterEvening), "dim., 20 déc. 2026 20:05");
}

TEST(DateTexts, CachedFormattersFollowAZoneChangeAtOnce)
{
    // The second round returns to zones that were already used, so a formatter kept under its
    // pattern alone would answer with the other zone's hours.
    for (int round = 0; round < 2; ++round) {
        for (const ZoneCase& c : zoneCases) {
            DeviceScope device("en_US", c.zone);
            EXPECT_EQ(UnitConverter::time24(winterEvening), c.time24) << c.zone;
        }
    }
}

TEST(DateTexts, RepeatedCallsWithinOneSecondAndAcrossSeconds)
{
    DeviceScope device("en_US", "UTC");
    EXPECT_EQ(UnitConverter::time24(winterEvening), "19:05:09");
    // A text may be reused only inside its own second: 999 ms later is still second 09, 1000 ms
    // later is 10, and 1 ms earlier is already 08.
    EXPECT_EQ(UnitConverter::time24(winterEvening + milliseconds(999)), "19:05:09");
    EXPECT_EQ(UnitConverter::time24(winterEvening + milliseconds(1000)), "19:05:10");
    EXPECT_EQ(UnitConverter::time24(winterEvening - milliseconds(1)), "19:05:08");
    // Patterns naming parts of a second change within it.
    EXPECT_EQ(UnitConverter::dateWithFormat("HH:mm:ss.SSS", winterEvening), "19:05:09.000");
    EXPECT_EQ(UnitConverter::dateWithFormat("HH:mm:ss.SSS", winterEvening + milliseconds(250)), "19:05:09.250");
    // A counts the milliseconds of the day: 19 * 3600 + 5 * 60 + 9 = 68709 seconds, times 1000,
    // plus 7.
    EXPECT_EQ(UnitConverter::dateWithFormat("A", winterEvening + milliseconds(7)), "68709007");
    // A quoted S is only a letter.
    EXPECT_EQ(UnitConverter::dateWithFormat("'S' ss", winterEvening + milliseconds(250)), "S 09");
}

TEST(DateTexts, DatesBeforeNineteenSeventy)
{
    DeviceScope device("en_US", "UTC");
    // Before 1970 the second must be found by rounding down. -1 ms lies in second -1, which is
    // 23:59:59; cutting toward zero would give midnight of 1970. By the same rule -1001 ms lies in
    // second -2.
    EXPECT_EQ(UnitConverter::dateWithFormat("yyyy-MM-dd HH:mm:ss", Date(milliseconds(-1))), "1969-12-31 23:59:59");
    EXPECT_EQ(UnitConverter::dateWithFormat("yyyy-MM-dd HH:mm:ss", Date(milliseconds(-1000))), "1969-12-31 23:59:59");
    EXPECT_EQ(UnitConverter::dateWithFormat("yyyy-MM-dd HH:mm:ss", Date(milliseconds(-1001))), "1969-12-31 23:59:58");
}

TEST(DateTexts, PatternsWithoutFieldsGiveTheirLiterals)
{
    DeviceScope device("en_US", "UTC");
    EXPECT_EQ(UnitConverter::dateWithFormat("", winterEvening), "");
    // A quote that is never closed makes the rest of the pattern literal.
    EXPECT_EQ(UnitConverter::dateWithFormat("HH 'open quote", winterEvening), "19 open quote");
}

TEST(DateTexts, SharedFormatterIsMadeOnceForEnglishTwelveHourTime)
{
    // A French device, so that the en_US locale expected below cannot have come from the device.
    DeviceScope device("fr_FR", "UTC");
    const DateFormatter& shared = UnitConverter::formatter();
    EXPECT_EQ(&UnitConverter::formatter(), &shared);
    EXPECT_EQ(shared.pattern(), "hh:mm:ssa");
    EXPECT_EQ(shared.localeId(), "en_US");
    // Read rather than assumed to be UTC, because an earlier caller in the same process may have
    // made the formatter under another device zone. What counts is that the zone stays the same
    // when the device's changes.
    const auto zone = shared.timeZoneId();
    {
        DeviceScope other("en_US", "Asia/Tokyo");
        EXPECT_EQ(UnitConverter::formatter().timeZoneId(), zone);
    }
    // The pattern holds no date, so the instant read back need not fall on the day of
    // winterEvening. The round trip is therefore checked on the texts and not on the instants.
    const auto date = shared.dateFromString(*shared.stringFromDate(winterEvening));
    ASSERT_TRUE(date);
    EXPECT_EQ(*shared.stringFromDate(*date), *shared.stringFromDate(winterEvening));
}

TEST(DateTexts, FormattersOutliveTheirCacheEntries)
{
    const auto held = DateFormatterCache::formatter("HH:mm", "en_US", "UTC");
    // Runs capacity + 1 times, with a quoted number making each pattern distinct, so that the
    // entry for HH:mm is pushed out.
    for (std::size_t i = 0; i <= DateFormatterCache::capacity; ++i) {
        DateFormatterCache::formatter("'" + std::to_string(i) + "' HH", "en_US", "UTC");
    }
    EXPECT_EQ(held->stringFromDate(winterEvening), "19:05");
    // A different pointer proves that the entry was dropped and made anew. Since held still keeps
    // the old formatter alive, the new one cannot have landed at the same address.
    EXPECT_NE(DateFormatterCache::formatter("HH:mm", "en_US", "UTC"), held);
    DeviceScope device("en_US", "UTC");
    EXPECT_EQ(UnitConverter::dateWithFormat("HH:mm", winterEvening), "19:05");
}

TEST(DateTexts, FormattingFromSeveralThreadsGivesEachCallersText)
{
    DeviceScope device("en_US", "Europe/Zurich");
    std::vector<std::thread> threads;
    // One counter per thread: each thread writes only its own element and the vector is not
    // resized meanwhile, so no lock is needed.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 300; ++i) {
                // i * 4 + t never repeats across the threads, so neighbouring calls ask for
                // different seconds and a text leaking from one thread to another is likely to
                // show.
                const Date date = winterEvening + seconds(i * 4 + t);
                // winterEvening ends in second 09. For i = 13 and t = 0 this is 61 % 60 = 1, so
                // the text after HH:mm must be ":01".
                const int second = (9 + i * 4 + t) % 60;
                const std::string expected = (second < 10 ? ":0" : ":") + std::to_string(second);
                if (UnitConverter::time24(date).substr(5) != expected) {
                    ++wrong[t];
                }
                if (UnitConverter::dateWithFormat("H:mm", "7:12 am", "h:mm a") != "7:12") {
                    ++wrong[t];
                }
            }
        });
    }
    // Joining comes before wrong is read, which makes the counts visible here, and before the
    // vector is destroyed, because destroying a thread that is still joinable ends the program.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(DateReformat, SunriseTextsBecomeTwentyFourHourTimesInEitherZone)
{
    const std::pair<const char*, const char*> cases[] = {
        {"7:12 am", "7:12"},  {"6:55 am", "6:55"},  {"5:33 pm", "17:33"},
        {"9:10 pm", "21:10"}, {"12:00 am", "0:00"}, {"12:30 PM", "12:30"},
    };
    for (const ZoneCase& zone : zoneCases) {
        // The time is read and written in the same zone, so the zone cancels out and both zones
        // share one table of expected texts.
        DeviceScope device("en_US", zone.zone);
        for (const auto& [text, expected] : cases) {
            EXPECT_EQ(UnitConverter::dateWithFormat("H:mm", text, "h:mm a"), expected) << text << " " << zone.zone;
        }
    }
}

TEST(DateReformat, UnparsableTextsComeBackUnchanged)
{
    DeviceScope device("en_US", "Europe/Zurich");
    const std::string longText(100000, '7');
    // The whole text has to match: a missing am, trailing words, hour 13 on a twelve-hour clock
    // and a one-digit minute are each refused. The bytes \xff\xfe are not valid UTF-8.
    const std::string cases[] = {
        "", "sunrise", "7:12", "7:12 am and more", "13:12 am", "7:5 pm", "\xff\xfe 7:12 am", longText,
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(UnitConverter::dateWithFormat("H:mm", text, "h:mm a"), text) << text.substr(0, 20);
    }
    EXPECT_EQ(UnitConverter::dateWithFormat("H:mm", "7:12 am", "h:mm 'open"), "7:12 am");
    // Texts beyond 1024 bytes are not read at all.
    const std::string prefix(1000, 'x');
    // 1000 + 8 = 1008 bytes are within the limit, so this text is read. The longer one below has
    // 1020 + 8 = 1028 and comes back as it was.
    EXPECT_EQ(UnitConverter::dateWithFormat("H:mm", prefix + " 7:12 am", "'" + prefix + "' h:mm a"), "7:12");
    const std::string longer(1020, 'x');
    EXPECT_EQ(UnitConverter::dateWithFormat("H:mm", longer + " 7:12 am", "'" + longer + "' h:mm a"),
              longer + " 7:12 am");
}

// ICU divides by zero on a fraction-of-second field of 35 digits or more,
// which its number reading may gather across an exponent.
TEST(DateReformat, FractionFieldsRefuseTextsWithMoreDigitsThanICUCanScale)
{
    DeviceScope device("en_US", "Europe/Zurich");
    // These are digits outside ASCII, two bytes each in UTF-8, so a count that looked only for 0
    // to 9 would miss them.
    std::string arabicIndicNines;
    for (int i = 0; i < 40; ++i)
        arabicIndicNines += "\u0669";
    // The shortest run here has exactly 35 digits. In the row with 20 nines on either side of the
    // e, neither part reaches that number, but together they make 40.
    const std::pair<std::string, std::string> refused[] = {
        {"SSS", std::string(35, '9')},
        {"SSS", std::string(40, '9')},
        {"SSS", "-" + std::string(40, '1')},
        {"SSS", std::string(20, '9') + "e" + std::string(20, '9')},
        {"SS)9S", "46)999999e" + std::string(30, '9')},
        {"ss.SSS", "05." + std::string(40, '1')},
        {std::string(40, 'S'), std::string(40, '9')},
        {"SSS", arabicIndicNines},
    };
    for (const auto& [pattern, text] : refused)
        EXPECT_EQ(UnitConverter::dateWithFormat("H:mm", text, pattern), text) << pattern;
    EXPECT_EQ(UnitConverter::dateWithFormat("ss.SSS", "05.125", "ss.SSS"), "05.125");
    // Abutting fields read a fixed number of digits each, however long the run.
    EXPECT_EQ(UnitConverter::dateWithFormat("HH:mm:ss.SSS", "123456125", "HHmmssSSS"), "12:34:56.125");
}

TEST(DateReformat, OutputUsesTheDeviceLocale)
{
    DeviceScope device("fr_FR", "Europe/Zurich");
    // The input is read with English names even on a French device; only the output takes the
    // device's language.
    EXPECT_EQ(UnitConverter::dateWithFormat("EEEE H:mm", "Fri 5:33 pm", "EEE h:mm a"), "vendredi 17:33");
}

TEST(PublicationDate, KnownZoneWordsConvertToTheDeviceZone)
{
    struct Case {
        const char* zone;
        const char* text;
        const char* metric;
    };
    // 15:59 CST is six hours behind UTC, so 21:59 UTC, which is 22:59 in Zurich and 16:59 in New
    // York. 15:17 PDT is seven hours behind, so 22:17 UTC, and gives 18:17 in New York's summer
    // time.
    const Case cases[] = {
        {"Europe/Zurich", "Mon, 07 Nov 2016 10:18 PM GMT", "Updated: Mon, 7 Nov 2016 23:18 Local Time"},
        {"America/New_York", "Mon, 07 Nov 2016 10:18 PM GMT", "Updated: Mon, 7 Nov 2016 17:18 Local Time"},
        {"Europe/Zurich", "Sun, 20 Nov 2016 03:59 PM CST", "Updated: Sun, 20 Nov 2016 22:59 Local Time"},
        {"America/New_York", "Sun, 20 Nov 2016 03:59 PM CST", "Updated: Sun, 20 Nov 2016 16:59 Local Time"},
        {"America/New_York", "Fri, 22 Jul 2016 03:17 PM PDT", "Updated: Fri, 22 Jul 2016 18:17 Local Time"},
    };
    for (const Case& c : cases) {
        DeviceScope device("en_US", c.zone);
        EXPECT_EQ(UnitConverter::localDateWithFormat(updatedMetric, c.text, publicationPattern), c.metric)
            << c.text << " " << c.zone;
    }
}

TEST(PublicationDate, UnknownZoneWordIsReadAsLocalTime)
{
    for (const ZoneCase& zone : zoneCases) {
        DeviceScope device("en_US", zone.zone);
        testsupport::LogCapture log;
        const std::string central = "Fri, 22 Jul 2016 03:17 PM CEST";
        const std::string madeUp = "Fri, 22 Jul 2016 03:17 PM XYZ";
        // CEST is not converted either: 03:17 PM stays 15:17 in both zones, New York included.
        EXPECT_EQ(UnitConverter::localDateWithFormat(updatedMetric, central, publicationPattern),
                  "Updated: Fri, 22 Jul 2016 15:17 Local Time");
        EXPECT_EQ(UnitConverter::localDateWithFormat(updatedImperial, madeUp, publicationPattern),
                  "Updated: Fri, 22 Jul 2016 03:17 PM Local Time");
        // Falling back to local time is not treated as an error, so nothing may be logged.
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(PublicationDate, OutputStaysEnglishWhateverTheDeviceLocale)
{
    DeviceScope device("fr_FR", "Europe/Zurich");
    // On this same device dateWithFormat would write French names; localDateWithFormat does not.
    EXPECT_EQ(UnitConverter::localDateWithFormat(updatedImperial, "Mon, 07 Nov 2016 10:18 PM GMT", publicationPattern),
              "Updated: Mon, 7 Nov 2016 11:18 PM Local Time");
}

TEST(PublicationDate, TextWithoutABlankIsLoggedAndGivesEmptyText)
{
    DeviceScope device("en_US", "Europe/Zurich");
    for (const std::string& text : {std::string(), std::string("Mon,07Nov2016"), std::string(100000, 'x')}) {
        // A new capture for each text, so that the log holds just the one line about it. The text
        // is logged in full, even at 100000 characters.
        testsupport::LogCapture log;
        EXPECT_EQ(UnitConverter::localDateWithFormat(updatedMetric, text, publicationPattern), "");
        EXPECT_EQ(log.lines(), std::vector<std::string>{"error date format: " + text});
    }
}

TEST(PublicationDate, UnparsableTextWithBlanksGivesEmptyTextSilently)
{
    DeviceScope device("en_US", "Europe/Zurich");
    std::string longText;
    for (int i = 0; i < 20000; ++i) {
        longText += "Mon, ";
    }
    // A blank is enough to keep the log quiet, even if nothing else can be read. The third text
    // lacks the time, and 31 February must be refused instead of rolling over into March.
    for (const std::string& text : {std::string("not a date"), std::string(" "), std::string("Mon, 07 Nov 2016 GMT"),
                                    std::string("Mon, 31 Feb 2016 10:18 PM GMT"), longText}) {
        testsupport::LogCapture log;
        EXPECT_EQ(UnitConverter::localDateWithFormat(updatedMetric, text, publicationPattern), "")
            << text.substr(0, 30);
        EXPECT_TRUE(log.lines().empty());
    }
}

}  // namespace
