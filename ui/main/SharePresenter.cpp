/*
 * Sharing starts from a menu whose answer comes back through actionSheet, which either copies the
 * coordinates or opens a ShareDialog with text and a rendered map picture. Library files skip the
 * menu and open the dialog directly. Both kinds of dialog go through present, which keeps a single
 * one, and clipboard, mail and text messages go through desktop_. The text message takes the
 * user's own position instead of the map's centre.
 */
#include "ui/main/SharePresenter.h"

#include "settings/AppManager.h"
#include "ui/logic/GeocodingCycle.h"
#include "ui/main/XdgShareDesktop.h"
#include "units/GridNotation.h"
#include "units/PrintfFormat.h"

#include <QPainter>
#include <QUrl>

#include <cmath>

namespace {

constexpr int kShareMenuTag = 1;
// These two indices follow the order of the button titles in btnShareTap and must change with it.
constexpr int kCopyIndex = 0;
constexpr int kShareIndex = 1;

// On the grid the user chose for the camera's stamp, "UTM: 38S 444141
// 3684706", else the latitude and longitude `between` apart.
std::string coordinates(MapCoordinate c, const char* between)
{
    // Without a grid reference the text falls back to degrees with six decimals: 33.3 and 44.4
    // with two spaces between give "LAT: 33.300000  LNG: 44.400000". The grid form ignores
    // `between`.
    if (const auto named = gridReference(AppManager::sharedInstance()->gridNotation(), c.latitude, c.longitude))
        return named->grid + ": " + named->reference;
    return "LAT: " + PrintfFormat::fixed(c.latitude, 6) + between + "LNG: " + PrintfFormat::fixed(c.longitude, 6);
}

}  // namespace

// desktop_ is initialised from ownDesktop_, so ownDesktop_ must stay declared before it in the
// class.
SharePresenter::SharePresenter(const platform::Services& services, const MainScreenViews& views,
                               const ShellState& shell, const ReadoutsPresenter& readouts, ShareDesktop* desktop)
    : services_(services),
      views_(views),
      shell_(shell),
      readouts_(readouts),
      ownDesktop_(desktop ? nullptr : std::make_unique<XdgShareDesktop>()),
      desktop_(desktop ? desktop : ownDesktop_.get())
{
}

// The dialog's parent may have destroyed it already; the QPointer is then null and the delete does
// nothing.
SharePresenter::~SharePresenter() { delete dialog_; }

void SharePresenter::btnShareTap()
{
    auto* sheet =
        new ActionSheet("What Would You Like To Do?", this, "Cancel", {"Copy coordinates", "Share coordinates"});
    sheet->setTag(kShareMenuTag);
    sheet->showInView(views_.root);
    sheet_ = sheet;
}

ActionSheet* SharePresenter::presentedSheet() const { return sheet_ && sheet_->isVisibleSheet() ? sheet_ : nullptr; }

void SharePresenter::actionSheet(ActionSheet* sheet, int buttonIndex)
{
    if (sheet->tag() != kShareMenuTag)
        return;
    // Any other index, such as that of a cancelled sheet, does nothing.
    if (buttonIndex == kCopyIndex)
        desktop_->copyText(QString::fromStdString(coordinates(readouts_.getCenterCordinate(), "  ")));
    else if (buttonIndex == kShareIndex)
        share();
}

std::string SharePresenter::shareInfo() const
{
    // The line break stays even when the label shows the no-results text and no address follows.
    std::string text = coordinates(readouts_.getCenterCordinate(), " ") + "\n";
    const QString address = views_.lblAddress->text();
    if (address != GeocodingCycle::kNoResults)
        text += address.toStdString();
    return text;
}

void SharePresenter::share()
{
    PointView* inFront = shell_.isGoogleMap ? static_cast<PointView*>(views_.googleMap) : views_.map;
    const QString text = QString::fromStdString(shareInfo());
    present(new ShareDialog(text, pictureOf(inFront), *desktop_, services_.folders.cache / "fieldcompass" / "share",
                            views_.root));
}

void SharePresenter::shareFile(const std::string& path, QWidget* over)
{
    present(new ShareDialog(path, *desktop_, over));
}

// One dialog at a time: a new one takes the place of the last.
void SharePresenter::present(ShareDialog* dialog)
{
    // Closing only hides the dialog, so the last one usually still exists here, and
    // presentedShareDialog can return a hidden one.
    delete dialog_;
    dialog_ = dialog;
    dialog_->show();
}

// The view at its frame's size in points, one pixel each.
QImage SharePresenter::pictureOf(PointView* view) const
{
    // The view renders at its size in widget pixels, so the painter shrinks it back to points: at
    // 2 pixels per point, a 320 by 480 frame drawn as 640 by 960 is scaled by 0.5 and fills the
    // picture exactly. The fill is needed because a new QImage holds uninitialised memory.
    const PointRect frame = view->frame();
    QImage picture(QSize(static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height))),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const double pointsPerPixel = 1 / PointView::pixelsPerPoint();
    painter.scale(pointsPerPixel, pointsPerPixel);
    view->render(&painter);
    return picture;
}

void SharePresenter::btnSmsLocationTap()
{
    if (services_.mapLinkHost.empty() || !desktop_->canSendText())
        return;
    // Without a known position no message is opened, rather than one with a made-up place.
    const std::optional<MapCoordinate> user = views_.map->userLocation();
    if (!user)
        return;
    const std::string link = "http://" + services_.mapLinkHost + "/maps?q=" + PrintfFormat::fixed(user->latitude, 6) +
                             "," + PrintfFormat::fixed(user->longitude, 6);
    // Escaped as the platform escapes a URL text: the legal URL characters stay.
    desktop_->sendText(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(link), "!*'();:@&=+$,/?#")));
}
