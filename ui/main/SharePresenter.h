#pragma once

#include "platform/Services.h"
#include "ui/main/ActionSheet.h"
#include "ui/main/MainScreenViews.h"
#include "ui/main/ReadoutsPresenter.h"
#include "ui/main/ShareDesktop.h"
#include "ui/main/ShareDialog.h"
#include "ui/main/ShellState.h"

#include <QPointer>

#include <memory>
#include <string>

// Sharing the map's place: the share menu, which copies the coordinates of
// the map's centre (on the grid chosen for the camera's stamp, if one is)
// or shares them with the address and a picture of the map in front, and
// the text message with a web map link to the user's own position; and the
// share dialog for a file of the library, over the screen that asks. Main
// run loop only.
class SharePresenter : public ActionSheetDelegate {
public:
    // `views` are filled at load. They, `readouts` and `services` outlive
    // the presenter; so does `desktop`, where given (else the desktop's own).
    SharePresenter(const platform::Services& services, const MainScreenViews& views, const ShellState& shell,
                   const ReadoutsPresenter& readouts, ShareDesktop* desktop = nullptr);
    ~SharePresenter() override;
    SharePresenter(const SharePresenter&) = delete;
    SharePresenter& operator=(const SharePresenter&) = delete;

    void btnShareTap();
    void actionSheet(ActionSheet* sheet, int buttonIndex) override;
    std::string shareInfo() const;
    void btnSmsLocationTap();
    // The dialog for a photo, a video or a track's GPX file at `path`, over
    // `over` (which outlives it).
    void shareFile(const std::string& path, QWidget* over);

    void setDesktop(ShareDesktop& desktop) { desktop_ = &desktop; }
    // What is on screen, if anything.
    ActionSheet* presentedSheet() const;
    ShareDialog* presentedShareDialog() const { return dialog_; }

private:
    void share();
    void present(ShareDialog* dialog);
    QImage pictureOf(PointView* view) const;

    const platform::Services& services_;
    const MainScreenViews& views_;
    const ShellState& shell_;
    const ReadoutsPresenter& readouts_;
    std::unique_ptr<ShareDesktop> ownDesktop_;
    ShareDesktop* desktop_;
    QPointer<ActionSheet> sheet_;
    QPointer<ShareDialog> dialog_;
};
