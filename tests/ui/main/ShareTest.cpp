#include "MainScreenFixture.h"

#include "tests/support/LogCapture.h"
#include "ui/main/XdgShareDesktop.h"

namespace {

// Records what sharing hands to the desktop.
class RecordingDesktop : public ShareDesktop {
public:
    void copyText(const QString& text) override { copiedTexts.push_back(text); }
    void copyImage(const QImage& image) override { copiedImages.push_back(image); }
    void composeMail(const QString& body, const std::filesystem::path& attachment) override
    {
        mails.push_back({body, attachment});
    }
    bool canSendText() override { return hasTextHandler; }
    void sendText(const QString& body) override { texts.push_back(body); }

    bool hasTextHandler = true;
    std::vector<QString> copiedTexts;
    std::vector<QImage> copiedImages;
    std::vector<std::pair<QString, std::filesystem::path>> mails;
    std::vector<QString> texts;
};

class ShareTest : public MainScreenTest {
protected:
    void launchAt(MapCoordinate centre)
    {
        launch();
        vc->setShareDesktop(desktop);
        views().map->setCenterCoordinate(centre, false);
        loop.runPending();
    }
    ActionSheet* openMenu()
    {
        views().btnShare->tap();
        return vc->presentedActionSheet();
    }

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

    menu->tapButtonAtIndex(menu->cancelButtonIndex());
    EXPECT_FALSE(vc->presentedActionSheet());
    EXPECT_TRUE(desktop.copiedTexts.empty());
    EXPECT_FALSE(vc->presentedShareDialog());

    openMenu()->tapButtonAtIndex(0);
    EXPECT_EQ(desktop.copiedTexts, std::vector<QString>{"LAT: 10.500000  LNG: -2.250000"});
}

TEST_F(ShareTest, SharedTextIsTheCentreAndTheAddressUnlessThereIsNone)
{
    launchAt({10.5, -2.25});
    const std::pair<const char*, const char*> cases[] = {
        {"Sorry no results found", "LAT: 10.500000 LNG: -2.250000\n"},
        {"", "LAT: 10.500000 LNG: -2.250000\n"},
        {"Bahnhofstrasse 1, 8001 Zürich", "LAT: 10.500000 LNG: -2.250000\nBahnhofstrasse 1, 8001 Zürich"},
    };
    for (const auto& [address, shared] : cases) {
        views().lblAddress->setText(QString::fromUtf8(address));
        EXPECT_EQ(vc->shareInfo(), shared) << address;
    }
}

TEST_F(ShareTest, ShareShowsTheTextAndAPictureOfTheMapInFront)
{
    launchAt({10.5, -2.25});
    views().lblAddress->setText("Main Street 1");
    // The two maps draw apart, so the picture tells which one it shows.
    views().googleMap->setMapType(2);
    loop.runPending();
    ASSERT_NE(views().map->grab().toImage().convertToFormat(QImage::Format_ARGB32),
              views().googleMap->grab().toImage().convertToFormat(QImage::Format_ARGB32));
    for (PointButton* provider : {views().btnIosMap, views().btnGoogleMap}) {
        vc->btnChangeMapType(provider);
        PointView* inFront = vc->isGoogleMap() ? static_cast<PointView*>(views().googleMap) : views().map;
        openMenu()->tapButtonAtIndex(1);
        ShareDialog* dialog = vc->presentedShareDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->text(), QString::fromStdString(vc->shareInfo()));
        const PointRect frame = inFront->frame();
        EXPECT_EQ(dialog->picture().size(), QSize(qRound(frame.width), qRound(frame.height)));
        EXPECT_EQ(dialog->picture().convertToFormat(QImage::Format_ARGB32),
                  inFront->grab().toImage().convertToFormat(QImage::Format_ARGB32));
    }
}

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
    EXPECT_EQ(desktop.mails[0].second, home / "cache" / "fieldcompass" / "share" / "map.png");
    EXPECT_EQ(QImage(QString::fromStdString(desktop.mails[0].second.string())).size(), dialog->picture().size());

    EXPECT_TRUE(dialog->savePicture(home / "saved.png"));
    EXPECT_TRUE(std::filesystem::exists(home / "saved.png"));
    testsupport::LogCapture log;
    EXPECT_FALSE(dialog->savePicture(home / "no such folder" / "saved.png"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ShareTest, TextMessageLinksToTheUsersPositionNotTheMapCentre)
{
    services.mapLinkHost = "maps.test";
    launchAt({10.5, -2.25});
    vc->btnSmsLocationTap(nullptr);
    EXPECT_TRUE(desktop.texts.empty()) << "no user position yet";

    for (platform::ScriptedLocationSource* source : sources)
        source->deliverFix({.latitude = 47.37, .longitude = -8.54, .horizontalAccuracy = 5});
    views().map->setCenterCoordinate({10.5, -2.25}, false);
    views().btnSmsLocation->tap();
    EXPECT_EQ(desktop.texts, std::vector<QString>{"http://maps.test/maps?q=47.370000,-8.540000"});

    desktop.hasTextHandler = false;
    vc->btnSmsLocationTap(nullptr);
    EXPECT_EQ(desktop.texts.size(), 1u);
}

TEST(XdgShareDesktopTest, TheMessageGoesEscapedIntoAnSmsLink)
{
    EXPECT_EQ(XdgShareDesktop::smsLink("http://maps.test/maps?q=47.370000,-8.540000"),
              "sms:?body=http%3A%2F%2Fmaps.test%2Fmaps%3Fq%3D47.370000%2C-8.540000");
}

}  // namespace
