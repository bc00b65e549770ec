#include "MainScreenFixture.h"
#include "RecordingDesktop.h"
#include "settings/AppManager.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "ui/main/XdgShareDesktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

// A main screen whose share actions end in a recorder, so a test can count and compare what would
// have gone to the clipboard, the mailer or the message handler.
class ShareTest : public MainScreenTest {
protected:
    // The recorder goes in after launch() and before the first share action. Running the pending
    // work lets what the move queued finish before a test reads the centre.
    void launchAt(MapCoordinate centre)
    {
        launch();
        vc->setShareDesktop(desktop);
        views().map->setCenterCoordinate(centre, false);
        loop.runPending();
    }
    // Goes through the button's own tap, so its wiring to the controller is tested as well. The
    // result is null when no sheet came up; the first test asserts on that, while later ones use
    // the pointer directly.
    ActionSheet* openMenu()
    {
        views().btnShare->tap();
        return vc->presentedActionSheet();
    }

    // Googletest builds a new fixture for each test, so the lists in here start empty and an
    // expected size counts this test's actions alone.
    RecordingDesktop desktop;
};

TEST_F(ShareTest, MenuCopiesTheMapCentreOrCancels)
{
    launchAt({10.5, -2.25});
    ActionSheet* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), "What Would You Like To Do?");
    EXPECT_EQ(menu->tag(), 1);
    const std::vector<QString> buttons = {"Copy coordinates", "Share coordinates", "Cancel"};
    EXPECT_EQ(menu->buttonTitles(), buttons);

    // Cancelling has to close the sheet and leave neither a copied text nor a dialog behind.
    menu->tapButtonAtIndex(menu->cancelButtonIndex());
    EXPECT_FALSE(vc->presentedActionSheet());
    EXPECT_TRUE(desktop.copiedTexts.empty());
    EXPECT_FALSE(vc->presentedShareDialog());

    // The sheet was dismissed by the tap above, so it is opened anew instead of using the old
    // pointer. The copied text has two spaces before LNG, where the shared text has one.
    openMenu()->tapButtonAtIndex(0);
    EXPECT_EQ(desktop.copiedTexts, std::vector<QString>{"LAT: 10.500000  LNG: -2.250000"});
}

// shareInfo() joins the coordinates, a newline and the address label. The "no results" message and
// an empty label both count as no address, yet the newline stays in both cases.
TEST_F(ShareTest, SharedTextIsTheCentreAndTheAddressUnlessThereIsNone)
{
    launchAt({10.5, -2.25});
    const std::pair<const char*, const char*> cases[] = {
        {"Sorry no results found", "LAT: 10.500000 LNG: -2.250000\n"},
        {"", "LAT: 10.500000 LNG: -2.250000\n"},
        {"Bahnhofstrasse 1, 8001 Zürich", "LAT: 10.500000 LNG: -2.250000\nBahnhofstrasse 1, 8001 Zürich"},
    };
    for (const auto& [address, shared] : cases) {
        // Setting the label is enough, as the address is read from it at the time of sharing. The
        // literal is decoded as UTF-8 so that the umlaut survives the way through QString and
        // back.
        views().lblAddress->setText(QString::fromUtf8(address));
        EXPECT_EQ(vc->shareInfo(), shared) << address;
    }
}

// The notation chosen for the camera's stamp, which outlives the test in
// the process's settings object.
TEST_F(ShareTest, CopiedAndSharedTextsAreOnTheChosenGrid)
{
    // Longitude 44.4 falls in zone 38, since (44.4 + 180) / 6 is 37.4 and zones count from 1. It
    // lies west of that zone's central meridian of 45 degrees, which puts the easting below
    // 500000.
    launchAt({33.3, 44.4});
    views().lblAddress->setText("Main Street 1");
    struct Case {
        GridNotation notation;
        const char* copied;
        const char* shared;
    };
    // The easting is about 444140.5 metres: UTM rounds it to 444141, while MGRS cuts it to 44140
    // within its square, so the differing last digits are intended. The grid notations read the
    // same copied or shared; latitude and longitude differ in their spacing.
    const Case cases[] = {
        {GridNotation::Utm, "UTM: 38S 444141 3684706", "UTM: 38S 444141 3684706\nMain Street 1"},
        {GridNotation::Mgrs, "MGRS: 38S MB 44140 84706", "MGRS: 38S MB 44140 84706\nMain Street 1"},
        {GridNotation::AsCordType, "LAT: 33.300000  LNG: 44.400000", "LAT: 33.300000 LNG: 44.400000\nMain Street 1"},
    };
    // The notation is looked up when the text is made, so changing it between passes needs no
    // relaunch. The list is cleared so that it holds this pass's copy alone.
    for (const Case& c : cases) {
        AppManager::sharedInstance()->setGridNotation(c.notation);
        desktop.copiedTexts.clear();
        openMenu()->tapButtonAtIndex(0);
        EXPECT_EQ(desktop.copiedTexts, std::vector<QString>{c.copied});
        EXPECT_EQ(vc->shareInfo(), c.shared);
    }

    // UTM ends at 84 degrees north, so at 84.5 the same setting yields polar coordinates. Z is the
    // eastern half of the north polar area, matching longitude 10, and the address still follows
    // on its own line.
    AppManager::sharedInstance()->setGridNotation(GridNotation::Utm);
    views().map->setCenterCoordinate({84.5, 10}, false);
    loop.runPending();
    EXPECT_EQ(vc->shareInfo(), "UPS: Z 2106113 1398202\nMain Street 1") << "beyond UTM's latitudes";
    // No ASSERT stands above this in the test, so the reset is reached even when an expectation
    // has failed.
    AppManager::sharedInstance()->setGridNotation(GridNotation::AsCordType);
}

TEST_F(ShareTest, ShareShowsTheTextAndAPictureOfTheMapInFront)
{
    launchAt({10.5, -2.25});
    views().lblAddress->setText("Main Street 1");
    // The two maps draw apart, so the picture tells which one it shows.
    views().googleMap->setMapType(2);
    // Lets the new map type take effect before the two views are grabbed.
    loop.runPending();
    // A precondition for the loop below: if both maps looked alike, a picture of the wrong one
    // would pass. Both grabs are brought to one pixel format so that the comparison is about
    // pixels.
    ASSERT_NE(views().map->grab().toImage().convertToFormat(QImage::Format_ARGB32),
              views().googleMap->grab().toImage().convertToFormat(QImage::Format_ARGB32));
    for (PointButton* provider : {views().btnIosMap, views().btnGoogleMap}) {
        vc->btnChangeMapType(provider);
        // The expected view is chosen by what the controller reports after the switch, not by the
        // button that was pressed.
        PointView* inFront = vc->isGoogleMap() ? static_cast<PointView*>(views().googleMap) : views().map;
        openMenu()->tapButtonAtIndex(1);
        ShareDialog* dialog = vc->presentedShareDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->text(), QString::fromStdString(vc->shareInfo()));
        // The picture has one pixel per point of the map's frame, with fractional sizes rounded to
        // the nearest.
        const PointRect frame = inFront->frame();
        EXPECT_EQ(dialog->picture().size(), QSize(qRound(frame.width), qRound(frame.height)));
        EXPECT_EQ(dialog->picture().convertToFormat(QImage::Format_ARGB32),
                  inFront->grab().toImage().convertToFormat(QImage::Format_ARGB32));
    }
}

// Follows one dialog through its actions. Copying keeps text and picture as two separate clipboard
// entries, while mailing sends the text as body and the picture as an attached file.
TEST_F(ShareTest, TheDialogCopiesSavesAndMailsWhatItShares)
{
    launchAt({10.5, -2.25});
    openMenu()->tapButtonAtIndex(1);
    ShareDialog* dialog = vc->presentedShareDialog();
    ASSERT_TRUE(dialog);
    dialog->copyText();
    dialog->copyPicture();
    EXPECT_EQ(desktop.copiedTexts, std::vector<QString>{dialog->text()});
    ASSERT_EQ(desktop.copiedImages.size(), 1u);
    EXPECT_EQ(desktop.copiedImages[0], dialog->picture());

    dialog->sendMail();
    ASSERT_EQ(desktop.mails.size(), 1u);
    EXPECT_EQ(desktop.mails[0].first, dialog->text());
    // An attachment is passed by path, so the picture has to be written to the cache first.
    // Loading it again shows that the file was complete when the mail was handed over.
    EXPECT_EQ(desktop.mails[0].second, home / "cache" / "fieldcompass" / "share" / "map.png");
    EXPECT_EQ(QImage(QString::fromStdString(desktop.mails[0].second.string())).size(), dialog->picture().size());

    std::filesystem::create_directory(home / "pictures");
    // An older file at the target must give way to the picture. The count of one entry afterwards
    // also shows that saving left no second file next to it.
    std::ofstream(home / "pictures" / "saved.png") << "older";
    EXPECT_TRUE(dialog->savePicture(home / "pictures" / "saved.png"));
    EXPECT_EQ(QImage(QString::fromStdString((home / "pictures" / "saved.png").string())).size(),
              dialog->picture().size());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home / "pictures"), {}), 1);
    // Capturing starts here, so the single line expected belongs to the failed save. A missing
    // folder is not created; the save answers false and logs.
    testsupport::LogCapture log;
    EXPECT_FALSE(dialog->savePicture(home / "no such folder" / "saved.png"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ShareTest, TextMessageLinksToTheUsersPositionNotTheMapCentre)
{
    services.mapLinkHost = "maps.test";
    launchAt({10.5, -2.25});
    vc->btnSmsLocationTap(nullptr);
    // Without a position there is nothing to link to, and the map centre is not used in its place.
    EXPECT_TRUE(desktop.texts.empty()) << "no user position yet";

    // The fix goes to each scripted source, so the test need not know which of them the controller
    // listens to.
    for (platform::ScriptedLocationSource* source : sources)
        source->deliverFix({.latitude = 47.37, .longitude = -8.54, .horizontalAccuracy = 5});
    // The centre is set again after the fix, so that the two positions surely differ and the link
    // shows which one was taken.
    views().map->setCenterCoordinate({10.5, -2.25}, false);
    views().btnSmsLocation->tap();
    EXPECT_EQ(desktop.texts, std::vector<QString>{"http://maps.test/maps?q=47.370000,-8.540000"});

    // With no handler the tap must add nothing: the one text still counted is the earlier one.
    desktop.hasTextHandler = false;
    vc->btnSmsLocationTap(nullptr);
    EXPECT_EQ(desktop.texts.size(), 1u);
}

// A photo and a video of the library, each with its thumbnail.
class FileShareTest : public ShareTest {
protected:
    // The base set-up runs first, then the library is filled. The picture is taller than wide, so
    // swapped sides would show, and the video holds plain text, as sharing it as a file needs no
    // decoding.
    void SetUp() override
    {
        ShareTest::SetUp();
        std::filesystem::create_directories(home / "library");
        QImage picture(24, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(QString::fromStdString(photo.string()), "JPEG"));
        std::ofstream(video, std::ios::binary) << "not really a movie";
        // The format is named because Qt cannot derive one from the suffix ".thumb".
        QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(video.string() + ".thumb"), "JPEG");
    }

    // Both paths are made from home while the fixture is constructed, before SetUp() runs, so the
    // base class must have set home by then.
    const std::filesystem::path photo = home / "library" / "1766232000.000000.jpeg";
    const std::filesystem::path video = home / "library" / "1766232060.000000.m4v";
};

TEST_F(FileShareTest, AFileIsCopiedAsAFileAPhotoAlsoAsItsPictureAndMailedAsItself)
{
    // QSize(0, 0) is the size of a null image. The video must give that even though its thumbnail
    // of 8 by 8 lies beside it.
    for (const auto& [file, pictureSize] : {std::pair{photo, QSize(24, 40)}, std::pair{video, QSize(0, 0)}}) {
        SCOPED_TRACE(file.string());
        ShareDialog dialog(file, desktop);
        EXPECT_EQ(dialog.file(), file);
        dialog.copyFile();
        ASSERT_FALSE(desktop.copiedFiles.empty());
        // The recorder keeps the entries of both passes, so the newest one is the one to look at.
        EXPECT_EQ(desktop.copiedFiles.back().first, file);
        EXPECT_EQ(desktop.copiedFiles.back().second.size(), pictureSize) << "the picture only for a photo";
        dialog.sendMail();
        ASSERT_FALSE(desktop.mails.empty());
        EXPECT_EQ(desktop.mails.back(), std::pair(QString(), file)) << "attached where it is, no body";
    }
    EXPECT_TRUE(desktop.copiedTexts.empty());
}

// The second argument of saveFile() says whether an existing file may be replaced. Failures are
// told by the result, and a refused or failed save must leave the target as it was.
TEST_F(FileShareTest, SaveAsWritesAWholeCopyAndReplacesOnlyWhatTheUserAgreedTo)
{
    const std::string original = testsupport::readText(photo);
    const std::filesystem::path out = home / "out";
    ShareDialog dialog(photo, desktop);
    testsupport::LogCapture log;
    EXPECT_FALSE(dialog.saveFile(out / "copy.jpeg", false)) << "no such folder";
    EXPECT_EQ(log.lines().size(), 1u);

    std::filesystem::create_directories(out);
    EXPECT_TRUE(dialog.saveFile(out / "copy.jpeg", false));
    EXPECT_EQ(testsupport::readText(out / "copy.jpeg"), original);

    std::ofstream(out / "taken.jpeg") << "keep";
    // Without consent the present content stays; the same call with consent replaces it with the
    // photo's bytes.
    EXPECT_FALSE(dialog.saveFile(out / "taken.jpeg", false));
    EXPECT_EQ(testsupport::readText(out / "taken.jpeg"), "keep");
    EXPECT_TRUE(dialog.saveFile(out / "taken.jpeg", true));
    EXPECT_EQ(testsupport::readText(out / "taken.jpeg"), original);

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"copy.jpeg", "taken.jpeg"})) << "no temporary left behind";

    // With the source gone the save must fail without leaving an empty or partial target.
    std::filesystem::remove(photo);
    EXPECT_FALSE(dialog.saveFile(out / "gone.jpeg", false));
    EXPECT_FALSE(std::filesystem::exists(out / "gone.jpeg"));
}

TEST_F(FileShareTest, TheDesktopClipboardHoldsTheFileAndAPhotosPicture)
{
    XdgShareDesktop xdg;
    // Both passes write the same process-wide clipboard. The video comes second, so its check also
    // shows that the photo's picture did not linger.
    for (const auto& [file, withPicture] : {std::pair{photo, true}, std::pair{video, false}}) {
        SCOPED_TRACE(file.string());
        const QImage picture = withPicture ? QImage(QString::fromStdString(file.string())) : QImage();
        xdg.copyFile(file, picture);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
        EXPECT_EQ(data->urls(), QList<QUrl>{url});
        // File managers of the GNOME family read this type: the word "copy", a newline, then the
        // encoded URL.
        EXPECT_EQ(data->data("x-special/gnome-copied-files"), "copy\n" + url.toEncoded());
        EXPECT_EQ(data->hasImage(), withPicture);
        if (withPicture) {
            EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), picture.size());
        }
    }
}

// The command is a list of arguments and not a shell line, so spaces and semicolons stay inside
// the argument they belong to. An empty body drops --body altogether.
TEST(XdgShareDesktopTest, MailGoesToXdgEmailAsItsOwnArguments)
{
    using Command = std::vector<std::string>;
    EXPECT_EQ(XdgShareDesktop::mailCommand("", "/lib/a b.jpeg"), (Command{"xdg-email", "--attach", "/lib/a b.jpeg"}));
    EXPECT_EQ(XdgShareDesktop::mailCommand("LAT: 1; rm -rf ~", "/c/map.png"),
              (Command{"xdg-email", "--body", "LAT: 1; rm -rf ~", "--attach", "/c/map.png"}));
}

// Characters such as ":", "?", "=" and "&" have a meaning in a link, so the reserved ones in the
// message are percent-encoded; letters, digits, "." and "-" stay as they are.
TEST(XdgShareDesktopTest, TheMessageGoesEscapedIntoAnSmsLink)
{
    EXPECT_EQ(XdgShareDesktop::smsLink("http://maps.test/maps?q=47.370000,-8.540000"),
              "sms:?body=http%3A%2F%2Fmaps.test%2Fmaps%3Fq%3D47.370000%2C-8.540000");
}

// A text can be sent when the desktop names an sms: handler; xdg-mime is a
// script on PATH here, answering as the case says.
TEST(XdgShareDesktopTest, ATextCanBeSentOnlyWhenAHandlerIsNamed)
{
    struct Case {
        std::string script;
        bool canSend;
    };
    // An answer needs both a name on the output and exit status 0: the second case prints an empty
    // line, the third names a handler but fails.
    const Case cases[] = {
        {"echo org.example.Sms.desktop", true},
        {"echo", false},
        {"echo org.example.Sms.desktop; exit 1", false},
    };
    testsupport::TemporaryDirectory bin;
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.path().string() + ":" + path).c_str(), 1);
    // One object serves all three cases, so the answer has to follow the script at each call and
    // cannot be remembered from the first.
    XdgShareDesktop desktop;
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of this statement, so the script is complete
        // before it is made executable and run.
        std::ofstream(bin.path() / "xdg-mime") << "#!/bin/sh\n" << c.script << "\n";
        std::filesystem::permissions(bin.path() / "xdg-mime", std::filesystem::perms::owner_all);
        EXPECT_EQ(desktop.canSendText(), c.canSend) << c.script;
    }
    ::setenv("PATH", path.c_str(), 1);
}

// What a helper started detached wrote into the FIFO `heard`, once it has
// closed it; empty after ten seconds without.
std::string heardFrom(const std::filesystem::path& heard)
{
    // Opening a FIFO for reading normally waits for a writer. O_NONBLOCK returns at once, and the
    // waiting is left to poll(), which can time out.
    const int fd = ::open(heard.c_str(), O_RDONLY | O_NONBLOCK);
    std::string said;
    char buffer[256];
    // The ten seconds apply to each wait, not to the whole. A timeout gives 0 and ends the loop; a
    // closed writer wakes poll() too, and read() then returns 0.
    for (pollfd wait{fd, POLLIN, 0}; ::poll(&wait, 1, 10000) > 0;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        said.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return said;
}

// The helpers are scripts on PATH here that say their name and arguments,
// one a line; nothing waits for them to end.
TEST(XdgShareDesktopTest, TheHelpersStartWithTheirOwnArgumentsOrAreLoggedMissing)
{
    testsupport::TemporaryDirectory bin;
    const std::filesystem::path heard = bin.path() / "heard";
    // Asserted because without the FIFO the scripts would create a plain file under that name and
    // there would be nothing to wait on.
    ASSERT_EQ(::mkfifo(heard.c_str(), 0600), 0);
    for (const char* helper : {"xdg-email", "xdg-open"}) {
        std::ofstream(bin.path() / helper) << "#!/bin/sh\nprintf '%s\\n' \"${0##*/}\" \"$@\" > " << heard << "\n";
        std::filesystem::permissions(bin.path() / helper, std::filesystem::perms::owner_all);
    }
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.path().string() + ":" + path).c_str(), 1);
    XdgShareDesktop desktop;
    // With one argument a line, "/c/a map.png" on a single line shows that it arrived undivided.
    const struct {
        std::function<void()> share;
        std::string said;
    } cases[] = {
        {[&] { desktop.composeMail("LAT: 1; rm -rf ~", "/c/a map.png"); },
         "xdg-email\n--body\nLAT: 1; rm -rf ~\n--attach\n/c/a map.png\n"},
        {[&] { desktop.sendText("at 47.37, 8.54"); }, "xdg-open\nsms:?body=at%2047.37%2C%208.54\n"},
    };
    for (const auto& c : cases) {
        c.share();
        // Reading until the helper closes the FIFO keeps the output of one case out of the next.
        EXPECT_EQ(heardFrom(heard), c.said);
    }

    // PATH now names a folder that does not exist, so xdg-open cannot be found even if the machine
    // has it. PATH is restored before the ASSERT, which could leave the test early.
    testsupport::LogCapture log;
    ::setenv("PATH", (bin.path() / "none").c_str(), 1);
    desktop.sendText("at 47.37, 8.54");
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind() with position 0 tests for a prefix; the reason after it is left open.
    EXPECT_EQ(log.lines()[0].rfind("sharing: cannot start xdg-open: ", 0), 0u) << log.lines()[0];
}

}  // namespace
